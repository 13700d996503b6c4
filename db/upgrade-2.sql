-- Version 2, lease years: the data of a one-year register brought to it. Run by `zelvana-db create`
-- after db/create.sql on a scratch copy of the database (the register changes only when every step
-- went through), and on a new database. Every step leaves alone what is there already, so a second
-- run changes nothing.

-- Each payment counts for the year of its date; one without a date for this year (the program
-- says how many).
UPDATE kifiz SET kEv = YEAR(kDatum) WHERE kEv IS NULL AND kDatum IS NOT NULL;
UPDATE kifiz SET kEv = YEAR(CURDATE()) WHERE kEv IS NULL;

-- The branches' fees as they stand are the fees of this year and of every year with a payment: a
-- fee changed later for this year then leaves the rent of the years before as it was.
INSERT INTO dij (dMkod, dEv, dDij)
    SELECT m.mKod, y.ev, COALESCE(m.mDij, 0)
    FROM muvag m
    JOIN (SELECT DISTINCT kEv AS ev FROM kifiz WHERE kEv IS NOT NULL UNION SELECT YEAR(CURDATE())) y
    WHERE NOT EXISTS (SELECT 1 FROM dij WHERE dMkod = m.mKod);

-- The first settled year: the earliest year of any payment, this year for a register without one.
UPDATE berlo SET bElsoEv = COALESCE((SELECT MIN(kEv) FROM kifiz), YEAR(CURDATE())) WHERE bElsoEv IS NULL;

DELETE FROM verzio;
INSERT INTO verzio (vSema) VALUES (2);
