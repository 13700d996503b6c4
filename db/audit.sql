-- Who changed what: every insert, change and delete of the register's owners, parcels, contracts,
-- items, payments, fees, produce, prices, tax rates and closed years is written to `naplo` by the
-- triggers below, with the session's user (USER(), the clerk's own account), the time, the row and
-- its old and new values as JSON. The accounts of the program hold no TRIGGER right and may only add
-- to `naplo`, never change or delete a line of it: the triggers on `naplo` itself stamp every line
-- with its true user and time and refuse any change.
-- Below the triggers: the guard of an owner's payments, and the procedures that make a settlement's
-- temporary work tables. The clerks' accounts may not create temporary tables themselves: a
-- temporary table named like the log would hide it from the triggers of their session.
-- Run by `zelvana-db create` after db/create.sql, and again after a backup is swapped in (a backup
-- holds the tables only). Every statement replaces the trigger of its name: a second run changes
-- nothing. Generated columns are left out (they follow from the others).

CREATE OR REPLACE TRIGGER naplo_bi BEFORE INSERT ON naplo FOR EACH ROW
    SET NEW.lIdo = NOW(6), NEW.lFelh = USER();
CREATE OR REPLACE TRIGGER naplo_bu BEFORE UPDATE ON naplo FOR EACH ROW
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A változásnapló sorai nem módosíthatók.';
CREATE OR REPLACE TRIGGER naplo_bd BEFORE DELETE ON naplo FOR EACH ROW
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A változásnapló sorai nem törölhetők.';

-- tulaj
CREATE OR REPLACE TRIGGER tulaj_ai AFTER INSERT ON tulaj FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lUj)
    VALUES ('tulaj', 'U', NEW.IDn, NEW.nKod, NEW.nKod,
        JSON_OBJECT('IDn', NEW.IDn, 'nKod', NEW.nKod, 'nNev', NEW.nNev, 'nSzido', NEW.nSzido, 'nAnyja', NEW.nAnyja, 'nIrszam', NEW.nIrszam, 'nHely', NEW.nHely, 'nUtca', NEW.nUtca, 'nLnev', NEW.nLnev, 'nAdoazon', NEW.nAdoazon, 'nSzla', NEW.nSzla, 'nSzja', NEW.nSzja, 'nMin', NEW.nMin, 'nSzemszam', NEW.nSzemszam));
CREATE OR REPLACE TRIGGER tulaj_au AFTER UPDATE ON tulaj FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lRegi, lUj)
    SELECT 'tulaj', 'M', NEW.IDn, NEW.nKod, NEW.nKod, r, u
    FROM (SELECT JSON_OBJECT('IDn', OLD.IDn, 'nKod', OLD.nKod, 'nNev', OLD.nNev, 'nSzido', OLD.nSzido, 'nAnyja', OLD.nAnyja, 'nIrszam', OLD.nIrszam, 'nHely', OLD.nHely, 'nUtca', OLD.nUtca, 'nLnev', OLD.nLnev, 'nAdoazon', OLD.nAdoazon, 'nSzla', OLD.nSzla, 'nSzja', OLD.nSzja, 'nMin', OLD.nMin, 'nSzemszam', OLD.nSzemszam) AS r,
        JSON_OBJECT('IDn', NEW.IDn, 'nKod', NEW.nKod, 'nNev', NEW.nNev, 'nSzido', NEW.nSzido, 'nAnyja', NEW.nAnyja, 'nIrszam', NEW.nIrszam, 'nHely', NEW.nHely, 'nUtca', NEW.nUtca, 'nLnev', NEW.nLnev, 'nAdoazon', NEW.nAdoazon, 'nSzla', NEW.nSzla, 'nSzja', NEW.nSzja, 'nMin', NEW.nMin, 'nSzemszam', NEW.nSzemszam) AS u) v WHERE NOT r <=> u;
CREATE OR REPLACE TRIGGER tulaj_ad AFTER DELETE ON tulaj FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lRegi)
    VALUES ('tulaj', 'T', OLD.IDn, OLD.nKod, OLD.nKod,
        JSON_OBJECT('IDn', OLD.IDn, 'nKod', OLD.nKod, 'nNev', OLD.nNev, 'nSzido', OLD.nSzido, 'nAnyja', OLD.nAnyja, 'nIrszam', OLD.nIrszam, 'nHely', OLD.nHely, 'nUtca', OLD.nUtca, 'nLnev', OLD.nLnev, 'nAdoazon', OLD.nAdoazon, 'nSzla', OLD.nSzla, 'nSzja', OLD.nSzja, 'nMin', OLD.nMin, 'nSzemszam', OLD.nSzemszam));

-- tabla
CREATE OR REPLACE TRIGGER tabla_ai AFTER INSERT ON tabla FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lUj)
    VALUES ('tabla', 'U', NEW.IDt, NEW.tKod, NULL,
        JSON_OBJECT('IDt', NEW.IDt, 'tKod', NEW.tKod, 'tTabla', NEW.tTabla, 'tHrsz', NEW.tHrsz, 'tMegnev', NEW.tMegnev, 'tMkod', NEW.tMkod, 'tAK', NEW.tAK, 'tHA', NEW.tHA, 'tMuvAK', NEW.tMuvAK, 'tMuvHA', NEW.tMuvHA, 'tUkod', NEW.tUkod, 'tVkod', NEW.tVkod, 'tFkod', NEW.tFkod));
CREATE OR REPLACE TRIGGER tabla_au AFTER UPDATE ON tabla FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lRegi, lUj)
    SELECT 'tabla', 'M', NEW.IDt, NEW.tKod, NULL, r, u
    FROM (SELECT JSON_OBJECT('IDt', OLD.IDt, 'tKod', OLD.tKod, 'tTabla', OLD.tTabla, 'tHrsz', OLD.tHrsz, 'tMegnev', OLD.tMegnev, 'tMkod', OLD.tMkod, 'tAK', OLD.tAK, 'tHA', OLD.tHA, 'tMuvAK', OLD.tMuvAK, 'tMuvHA', OLD.tMuvHA, 'tUkod', OLD.tUkod, 'tVkod', OLD.tVkod, 'tFkod', OLD.tFkod) AS r,
        JSON_OBJECT('IDt', NEW.IDt, 'tKod', NEW.tKod, 'tTabla', NEW.tTabla, 'tHrsz', NEW.tHrsz, 'tMegnev', NEW.tMegnev, 'tMkod', NEW.tMkod, 'tAK', NEW.tAK, 'tHA', NEW.tHA, 'tMuvAK', NEW.tMuvAK, 'tMuvHA', NEW.tMuvHA, 'tUkod', NEW.tUkod, 'tVkod', NEW.tVkod, 'tFkod', NEW.tFkod) AS u) v WHERE NOT r <=> u;
CREATE OR REPLACE TRIGGER tabla_ad AFTER DELETE ON tabla FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lRegi)
    VALUES ('tabla', 'T', OLD.IDt, OLD.tKod, NULL,
        JSON_OBJECT('IDt', OLD.IDt, 'tKod', OLD.tKod, 'tTabla', OLD.tTabla, 'tHrsz', OLD.tHrsz, 'tMegnev', OLD.tMegnev, 'tMkod', OLD.tMkod, 'tAK', OLD.tAK, 'tHA', OLD.tHA, 'tMuvAK', OLD.tMuvAK, 'tMuvHA', OLD.tMuvHA, 'tUkod', OLD.tUkod, 'tVkod', OLD.tVkod, 'tFkod', OLD.tFkod));

-- haszn
CREATE OR REPLACE TRIGGER haszn_ai AFTER INSERT ON haszn FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lUj)
    VALUES ('haszn', 'U', NEW.IDh, NEW.hKod, NEW.hNkod,
        JSON_OBJECT('IDh', NEW.IDh, 'hKod', NEW.hKod, 'hSzam', NEW.hSzam, 'hNkod', NEW.hNkod, 'hTol', NEW.hTol, 'hIg', NEW.hIg, 'hKelt', NEW.hKelt, 'hMegj', NEW.hMegj, 'hAlap', NEW.hAlap, 'hDij', NEW.hDij, 'hPkod', NEW.hPkod, 'hMenny', NEW.hMenny, 'hSzja', NEW.hSzja, 'hSzjaOk', NEW.hSzjaOk));
CREATE OR REPLACE TRIGGER haszn_au AFTER UPDATE ON haszn FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lRegi, lUj)
    SELECT 'haszn', 'M', NEW.IDh, NEW.hKod, NEW.hNkod, r, u
    FROM (SELECT JSON_OBJECT('IDh', OLD.IDh, 'hKod', OLD.hKod, 'hSzam', OLD.hSzam, 'hNkod', OLD.hNkod, 'hTol', OLD.hTol, 'hIg', OLD.hIg, 'hKelt', OLD.hKelt, 'hMegj', OLD.hMegj, 'hAlap', OLD.hAlap, 'hDij', OLD.hDij, 'hPkod', OLD.hPkod, 'hMenny', OLD.hMenny, 'hSzja', OLD.hSzja, 'hSzjaOk', OLD.hSzjaOk) AS r,
        JSON_OBJECT('IDh', NEW.IDh, 'hKod', NEW.hKod, 'hSzam', NEW.hSzam, 'hNkod', NEW.hNkod, 'hTol', NEW.hTol, 'hIg', NEW.hIg, 'hKelt', NEW.hKelt, 'hMegj', NEW.hMegj, 'hAlap', NEW.hAlap, 'hDij', NEW.hDij, 'hPkod', NEW.hPkod, 'hMenny', NEW.hMenny, 'hSzja', NEW.hSzja, 'hSzjaOk', NEW.hSzjaOk) AS u) v WHERE NOT r <=> u;
CREATE OR REPLACE TRIGGER haszn_ad AFTER DELETE ON haszn FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lRegi)
    VALUES ('haszn', 'T', OLD.IDh, OLD.hKod, OLD.hNkod,
        JSON_OBJECT('IDh', OLD.IDh, 'hKod', OLD.hKod, 'hSzam', OLD.hSzam, 'hNkod', OLD.hNkod, 'hTol', OLD.hTol, 'hIg', OLD.hIg, 'hKelt', OLD.hKelt, 'hMegj', OLD.hMegj, 'hAlap', OLD.hAlap, 'hDij', OLD.hDij, 'hPkod', OLD.hPkod, 'hMenny', OLD.hMenny, 'hSzja', OLD.hSzja, 'hSzjaOk', OLD.hSzjaOk));

-- alresz
CREATE OR REPLACE TRIGGER alresz_ai AFTER INSERT ON alresz FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lUj)
    VALUES ('alresz', 'U', NEW.IDa, NEW.aKod, (SELECT hNkod FROM haszn WHERE hKod = NEW.aHkod LIMIT 1),
        JSON_OBJECT('IDa', NEW.IDa, 'aKod', NEW.aKod, 'aHkod', NEW.aHkod, 'aTkod', NEW.aTkod, 'aMkod', NEW.aMkod, 'aAK', NEW.aAK, 'aHA', NEW.aHA, 'aDatum', NEW.aDatum, 'aJog', NEW.aJog, 'aTeljes', NEW.aTeljes, 'aVazlat', NEW.aVazlat, 'aSzoveg', NEW.aSzoveg));
CREATE OR REPLACE TRIGGER alresz_au AFTER UPDATE ON alresz FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lRegi, lUj)
    SELECT 'alresz', 'M', NEW.IDa, NEW.aKod, (SELECT hNkod FROM haszn WHERE hKod = NEW.aHkod LIMIT 1), r, u
    FROM (SELECT JSON_OBJECT('IDa', OLD.IDa, 'aKod', OLD.aKod, 'aHkod', OLD.aHkod, 'aTkod', OLD.aTkod, 'aMkod', OLD.aMkod, 'aAK', OLD.aAK, 'aHA', OLD.aHA, 'aDatum', OLD.aDatum, 'aJog', OLD.aJog, 'aTeljes', OLD.aTeljes, 'aVazlat', OLD.aVazlat, 'aSzoveg', OLD.aSzoveg) AS r,
        JSON_OBJECT('IDa', NEW.IDa, 'aKod', NEW.aKod, 'aHkod', NEW.aHkod, 'aTkod', NEW.aTkod, 'aMkod', NEW.aMkod, 'aAK', NEW.aAK, 'aHA', NEW.aHA, 'aDatum', NEW.aDatum, 'aJog', NEW.aJog, 'aTeljes', NEW.aTeljes, 'aVazlat', NEW.aVazlat, 'aSzoveg', NEW.aSzoveg) AS u) v WHERE NOT r <=> u;
CREATE OR REPLACE TRIGGER alresz_ad AFTER DELETE ON alresz FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lRegi)
    VALUES ('alresz', 'T', OLD.IDa, OLD.aKod, (SELECT hNkod FROM haszn WHERE hKod = OLD.aHkod LIMIT 1),
        JSON_OBJECT('IDa', OLD.IDa, 'aKod', OLD.aKod, 'aHkod', OLD.aHkod, 'aTkod', OLD.aTkod, 'aMkod', OLD.aMkod, 'aAK', OLD.aAK, 'aHA', OLD.aHA, 'aDatum', OLD.aDatum, 'aJog', OLD.aJog, 'aTeljes', OLD.aTeljes, 'aVazlat', OLD.aVazlat, 'aSzoveg', OLD.aSzoveg));

-- kifiz
CREATE OR REPLACE TRIGGER kifiz_ai AFTER INSERT ON kifiz FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lUj)
    VALUES ('kifiz', 'U', NEW.IDk, NEW.kKod, NEW.kNkod,
        JSON_OBJECT('IDk', NEW.IDk, 'kKod', NEW.kKod, 'kDatum', NEW.kDatum, 'kEv', NEW.kEv, 'kMegnev', NEW.kMegnev, 'kMenny', NEW.kMenny, 'kMe', NEW.kMe, 'kEar', NEW.kEar, 'kFt', NEW.kFt, 'kNkod', NEW.kNkod, 'kFeladas', NEW.kFeladas, 'kSzja', NEW.kSzja, 'kEgyeb', NEW.kEgyeb, 'kNetto', NEW.kNetto, 'kSzjaOk', NEW.kSzjaOk));
CREATE OR REPLACE TRIGGER kifiz_au AFTER UPDATE ON kifiz FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lRegi, lUj)
    SELECT 'kifiz', 'M', NEW.IDk, NEW.kKod, NEW.kNkod, r, u
    FROM (SELECT JSON_OBJECT('IDk', OLD.IDk, 'kKod', OLD.kKod, 'kDatum', OLD.kDatum, 'kEv', OLD.kEv, 'kMegnev', OLD.kMegnev, 'kMenny', OLD.kMenny, 'kMe', OLD.kMe, 'kEar', OLD.kEar, 'kFt', OLD.kFt, 'kNkod', OLD.kNkod, 'kFeladas', OLD.kFeladas, 'kSzja', OLD.kSzja, 'kEgyeb', OLD.kEgyeb, 'kNetto', OLD.kNetto, 'kSzjaOk', OLD.kSzjaOk) AS r,
        JSON_OBJECT('IDk', NEW.IDk, 'kKod', NEW.kKod, 'kDatum', NEW.kDatum, 'kEv', NEW.kEv, 'kMegnev', NEW.kMegnev, 'kMenny', NEW.kMenny, 'kMe', NEW.kMe, 'kEar', NEW.kEar, 'kFt', NEW.kFt, 'kNkod', NEW.kNkod, 'kFeladas', NEW.kFeladas, 'kSzja', NEW.kSzja, 'kEgyeb', NEW.kEgyeb, 'kNetto', NEW.kNetto, 'kSzjaOk', NEW.kSzjaOk) AS u) v WHERE NOT r <=> u;
CREATE OR REPLACE TRIGGER kifiz_ad AFTER DELETE ON kifiz FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lRegi)
    VALUES ('kifiz', 'T', OLD.IDk, OLD.kKod, OLD.kNkod,
        JSON_OBJECT('IDk', OLD.IDk, 'kKod', OLD.kKod, 'kDatum', OLD.kDatum, 'kEv', OLD.kEv, 'kMegnev', OLD.kMegnev, 'kMenny', OLD.kMenny, 'kMe', OLD.kMe, 'kEar', OLD.kEar, 'kFt', OLD.kFt, 'kNkod', OLD.kNkod, 'kFeladas', OLD.kFeladas, 'kSzja', OLD.kSzja, 'kEgyeb', OLD.kEgyeb, 'kNetto', OLD.kNetto, 'kSzjaOk', OLD.kSzjaOk));

-- muvag
CREATE OR REPLACE TRIGGER muvag_ai AFTER INSERT ON muvag FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lUj)
    VALUES ('muvag', 'U', NEW.IDm, NEW.mKod, NULL,
        JSON_OBJECT('IDm', NEW.IDm, 'mKod', NEW.mKod, 'mMuvag', NEW.mMuvag, 'mMino', NEW.mMino, 'mDij', NEW.mDij));
CREATE OR REPLACE TRIGGER muvag_au AFTER UPDATE ON muvag FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lRegi, lUj)
    SELECT 'muvag', 'M', NEW.IDm, NEW.mKod, NULL, r, u
    FROM (SELECT JSON_OBJECT('IDm', OLD.IDm, 'mKod', OLD.mKod, 'mMuvag', OLD.mMuvag, 'mMino', OLD.mMino, 'mDij', OLD.mDij) AS r,
        JSON_OBJECT('IDm', NEW.IDm, 'mKod', NEW.mKod, 'mMuvag', NEW.mMuvag, 'mMino', NEW.mMino, 'mDij', NEW.mDij) AS u) v WHERE NOT r <=> u;
CREATE OR REPLACE TRIGGER muvag_ad AFTER DELETE ON muvag FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lRegi)
    VALUES ('muvag', 'T', OLD.IDm, OLD.mKod, NULL,
        JSON_OBJECT('IDm', OLD.IDm, 'mKod', OLD.mKod, 'mMuvag', OLD.mMuvag, 'mMino', OLD.mMino, 'mDij', OLD.mDij));

-- dij
CREATE OR REPLACE TRIGGER dij_ai AFTER INSERT ON dij FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lUj)
    VALUES ('dij', 'U', NEW.IDd, CONCAT(NEW.dMkod, '/', NEW.dEv), NULL,
        JSON_OBJECT('IDd', NEW.IDd, 'dMkod', NEW.dMkod, 'dEv', NEW.dEv, 'dDij', NEW.dDij));
CREATE OR REPLACE TRIGGER dij_au AFTER UPDATE ON dij FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lRegi, lUj)
    SELECT 'dij', 'M', NEW.IDd, CONCAT(NEW.dMkod, '/', NEW.dEv), NULL, r, u
    FROM (SELECT JSON_OBJECT('IDd', OLD.IDd, 'dMkod', OLD.dMkod, 'dEv', OLD.dEv, 'dDij', OLD.dDij) AS r,
        JSON_OBJECT('IDd', NEW.IDd, 'dMkod', NEW.dMkod, 'dEv', NEW.dEv, 'dDij', NEW.dDij) AS u) v WHERE NOT r <=> u;
CREATE OR REPLACE TRIGGER dij_ad AFTER DELETE ON dij FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lRegi)
    VALUES ('dij', 'T', OLD.IDd, CONCAT(OLD.dMkod, '/', OLD.dEv), NULL,
        JSON_OBJECT('IDd', OLD.IDd, 'dMkod', OLD.dMkod, 'dEv', OLD.dEv, 'dDij', OLD.dDij));

-- termeny
CREATE OR REPLACE TRIGGER termeny_ai AFTER INSERT ON termeny FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lUj)
    VALUES ('termeny', 'U', NEW.IDp, NEW.pKod, NULL,
        JSON_OBJECT('IDp', NEW.IDp, 'pKod', NEW.pKod, 'pNev', NEW.pNev, 'pMe', NEW.pMe));
CREATE OR REPLACE TRIGGER termeny_au AFTER UPDATE ON termeny FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lRegi, lUj)
    SELECT 'termeny', 'M', NEW.IDp, NEW.pKod, NULL, r, u
    FROM (SELECT JSON_OBJECT('IDp', OLD.IDp, 'pKod', OLD.pKod, 'pNev', OLD.pNev, 'pMe', OLD.pMe) AS r,
        JSON_OBJECT('IDp', NEW.IDp, 'pKod', NEW.pKod, 'pNev', NEW.pNev, 'pMe', NEW.pMe) AS u) v WHERE NOT r <=> u;
CREATE OR REPLACE TRIGGER termeny_ad AFTER DELETE ON termeny FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lRegi)
    VALUES ('termeny', 'T', OLD.IDp, OLD.pKod, NULL,
        JSON_OBJECT('IDp', OLD.IDp, 'pKod', OLD.pKod, 'pNev', OLD.pNev, 'pMe', OLD.pMe));

-- termar
CREATE OR REPLACE TRIGGER termar_ai AFTER INSERT ON termar FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lUj)
    VALUES ('termar', 'U', NEW.IDc, NEW.cKod, NULL,
        JSON_OBJECT('IDc', NEW.IDc, 'cKod', NEW.cKod, 'cPkod', NEW.cPkod, 'cEv', NEW.cEv, 'cAr', NEW.cAr, 'cForras', NEW.cForras));
CREATE OR REPLACE TRIGGER termar_au AFTER UPDATE ON termar FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lRegi, lUj)
    SELECT 'termar', 'M', NEW.IDc, NEW.cKod, NULL, r, u
    FROM (SELECT JSON_OBJECT('IDc', OLD.IDc, 'cKod', OLD.cKod, 'cPkod', OLD.cPkod, 'cEv', OLD.cEv, 'cAr', OLD.cAr, 'cForras', OLD.cForras) AS r,
        JSON_OBJECT('IDc', NEW.IDc, 'cKod', NEW.cKod, 'cPkod', NEW.cPkod, 'cEv', NEW.cEv, 'cAr', NEW.cAr, 'cForras', NEW.cForras) AS u) v WHERE NOT r <=> u;
CREATE OR REPLACE TRIGGER termar_ad AFTER DELETE ON termar FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lRegi)
    VALUES ('termar', 'T', OLD.IDc, OLD.cKod, NULL,
        JSON_OBJECT('IDc', OLD.IDc, 'cKod', OLD.cKod, 'cPkod', OLD.cPkod, 'cEv', OLD.cEv, 'cAr', OLD.cAr, 'cForras', OLD.cForras));

-- szjaev
CREATE OR REPLACE TRIGGER szjaev_ai AFTER INSERT ON szjaev FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lUj)
    VALUES ('szjaev', 'U', NULL, NEW.sEv, NULL,
        JSON_OBJECT('sEv', NEW.sEv, 'sKulcs', NEW.sKulcs, 'sEgyeb', NEW.sEgyeb, 'sEgyebNev', NEW.sEgyebNev));
CREATE OR REPLACE TRIGGER szjaev_au AFTER UPDATE ON szjaev FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lRegi, lUj)
    SELECT 'szjaev', 'M', NULL, NEW.sEv, NULL, r, u
    FROM (SELECT JSON_OBJECT('sEv', OLD.sEv, 'sKulcs', OLD.sKulcs, 'sEgyeb', OLD.sEgyeb, 'sEgyebNev', OLD.sEgyebNev) AS r,
        JSON_OBJECT('sEv', NEW.sEv, 'sKulcs', NEW.sKulcs, 'sEgyeb', NEW.sEgyeb, 'sEgyebNev', NEW.sEgyebNev) AS u) v WHERE NOT r <=> u;
CREATE OR REPLACE TRIGGER szjaev_ad AFTER DELETE ON szjaev FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lRegi)
    VALUES ('szjaev', 'T', NULL, OLD.sEv, NULL,
        JSON_OBJECT('sEv', OLD.sEv, 'sKulcs', OLD.sKulcs, 'sEgyeb', OLD.sEgyeb, 'sEgyebNev', OLD.sEgyebNev));

-- lezart
CREATE OR REPLACE TRIGGER lezart_ai AFTER INSERT ON lezart FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lUj)
    VALUES ('lezart', 'U', NULL, NEW.lEv, NULL,
        JSON_OBJECT('lEv', NEW.lEv, 'lIdo', NEW.lIdo));
CREATE OR REPLACE TRIGGER lezart_au AFTER UPDATE ON lezart FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lRegi, lUj)
    SELECT 'lezart', 'M', NULL, NEW.lEv, NULL, r, u
    FROM (SELECT JSON_OBJECT('lEv', OLD.lEv, 'lIdo', OLD.lIdo) AS r,
        JSON_OBJECT('lEv', NEW.lEv, 'lIdo', NEW.lIdo) AS u) v WHERE NOT r <=> u;
CREATE OR REPLACE TRIGGER lezart_ad AFTER DELETE ON lezart FOR EACH ROW
    INSERT INTO naplo (lTabla, lMuvelet, lSor, lKod, lNkod, lRegi)
    VALUES ('lezart', 'T', NULL, OLD.lEv, NULL,
        JSON_OBJECT('lEv', OLD.lEv, 'lIdo', OLD.lIdo));

-- Every payment stored, changed or deleted writes its owner's row of kifizzar (db/create.sql).
CREATE OR REPLACE TRIGGER kifiz_or_ai AFTER INSERT ON kifiz FOR EACH ROW
    INSERT INTO kifizzar (fNkod, fDb) VALUES (COALESCE(NEW.kNkod, ''), 1) ON DUPLICATE KEY UPDATE fDb = fDb + 1;
CREATE OR REPLACE TRIGGER kifiz_or_au AFTER UPDATE ON kifiz FOR EACH ROW
    INSERT INTO kifizzar (fNkod, fDb) VALUES (COALESCE(NEW.kNkod, ''), 1) ON DUPLICATE KEY UPDATE fDb = fDb + 1;
CREATE OR REPLACE TRIGGER kifiz_or_ad AFTER DELETE ON kifiz FOR EACH ROW
    INSERT INTO kifizzar (fNkod, fDb) VALUES (COALESCE(OLD.kNkod, ''), 1) ON DUPLICATE KEY UPDATE fDb = fDb + 1;

-- A settlement's work tables, the session's own: an owner's figures of the year (evmunk) and the
-- produce each owner owes (evterm). Made anew at every call.
CREATE OR REPLACE PROCEDURE munka_evmunk() SQL SECURITY DEFINER
    CREATE OR REPLACE TEMPORARY TABLE evmunk (
        xNKod VARCHAR(5) NOT NULL PRIMARY KEY, xnNev VARCHAR(45) NULL,
        sum_AK DOUBLE NOT NULL DEFAULT 0, sum_Dij DOUBLE NOT NULL DEFAULT 0,
        sum_kifiz DOUBLE NOT NULL DEFAULT 0, hatralek DOUBLE NOT NULL DEFAULT 0,
        sum_fizetni DOUBLE NOT NULL DEFAULT 0, berMult DOUBLE NOT NULL DEFAULT 0,
        fizMult DOUBLE NOT NULL DEFAULT 0, xDb INT NOT NULL DEFAULT 0, xnSzido DATE NULL,
        xnAnyja VARCHAR(45) NULL, xnIrszam VARCHAR(5) NULL, xnHely VARCHAR(45) NULL,
        xnUtca VARCHAR(45) NULL, xnAdoazon VARCHAR(10) NULL, xjel VARCHAR(1) NOT NULL DEFAULT '',
        xVar INT NOT NULL DEFAULT 0, xTermeny VARCHAR(255) NOT NULL DEFAULT '',
        xAdozott DOUBLE NOT NULL DEFAULT 0,
        KEY ix_xnNev (xnNev)
    ) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;
CREATE OR REPLACE PROCEDURE munka_evterm() SQL SECURITY DEFINER
    CREATE OR REPLACE TEMPORARY TABLE evterm (
        tNkod VARCHAR(5) NOT NULL, tPkod VARCHAR(5) NOT NULL, tNev VARCHAR(45) NULL,
        tMe VARCHAR(5) NULL, tMenny DECIMAL(24,6) NOT NULL DEFAULT 0,
        tErtek DECIMAL(24,6) NULL, tAr DOUBLE NULL, PRIMARY KEY (tNkod, tPkod)
    ) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;
