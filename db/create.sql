-- Zelvana database set-up: the database, its tables and the program's account.
-- Run by `script/db create` (and by the test harness, which puts another database name
-- in place of the back-quoted `zelv2010`). It is safe to run again: nothing is dropped.

CREATE DATABASE IF NOT EXISTS `zelv2010`
    CHARACTER SET utf8mb4 COLLATE utf8mb4_hungarian_ci;
USE `zelv2010`;

-- lease contract header
CREATE TABLE IF NOT EXISTS haszn (
    IDh    BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    hKod   VARCHAR(5)   NOT NULL DEFAULT '',
    hSzam  VARCHAR(45)  NULL,
    hNkod  VARCHAR(5)   NULL,
    hTol   DATE         NULL,
    hIg    DATE         NULL,
    hKelt  DATE         NULL,
    hMegj  VARCHAR(200) NULL,
    UNIQUE KEY ux_hKod (hKod),
    KEY ix_hNkod (hNkod)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- contract item: the part of one parcel leased under a contract
CREATE TABLE IF NOT EXISTS alresz (
    IDa     INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    aKod    VARCHAR(8)   NOT NULL DEFAULT '',
    aHkod   VARCHAR(5)   NULL,
    aTkod   VARCHAR(8)   NULL,
    aMkod   VARCHAR(5)   NULL,
    aAK     DOUBLE       NULL,
    aHA     DOUBLE       NULL,
    aDatum  DATE         NULL,
    aJog    VARCHAR(45)  NULL,
    aTeljes VARCHAR(5)   NULL,
    aVazlat VARCHAR(5)   NULL,
    aSzoveg VARCHAR(200) NULL,
    UNIQUE KEY ux_aKod (aKod),
    KEY ix_aHkod (aHkod),
    KEY ix_aTkod (aTkod),
    KEY ix_aMkod (aMkod)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- land owner (lessor)
CREATE TABLE IF NOT EXISTS tulaj (
    IDn       BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    nKod      VARCHAR(5)  NOT NULL DEFAULT '',
    nNev      VARCHAR(45) NULL,
    nSzido    DATE        NULL,
    nAnyja    VARCHAR(45) NULL,
    nIrszam   VARCHAR(5)  NULL,
    nHely     VARCHAR(45) NULL,
    nUtca     VARCHAR(45) NULL,
    nLnev     VARCHAR(45) NULL,
    nAdoazon  VARCHAR(10) NULL,
    nSzla     VARCHAR(45) NULL,
    nSzja     DOUBLE      NULL,
    nMin      VARCHAR(45) NULL,
    nSzemszam VARCHAR(13) NULL,
    UNIQUE KEY ux_nKod (nKod),
    KEY ix_nNev (nNev)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- parcel (lot number)
CREATE TABLE IF NOT EXISTS tabla (
    IDt     BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    tKod    VARCHAR(8)  NOT NULL DEFAULT '',
    tTabla  VARCHAR(25) NULL,
    tHrsz   VARCHAR(25) NULL,
    tMegnev VARCHAR(25) NULL,
    tMkod   VARCHAR(5)  NULL,
    tAK     DOUBLE      NULL,
    tHA     DOUBLE      NULL,
    tMuvAK  DOUBLE      NULL,
    tMuvHA  DOUBLE      NULL,
    tUkod   VARCHAR(5)  NULL,
    tVkod   VARCHAR(5)  NULL,
    tFkod   VARCHAR(5)  NULL,
    UNIQUE KEY ux_tKod (tKod),
    KEY ix_tMkod (tMkod),
    KEY ix_tUkod (tUkod),
    KEY ix_tVkod (tVkod),
    KEY ix_tFkod (tFkod),
    KEY ix_tHrsz (tHrsz)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- cultivation branch with the rent per gold crown
CREATE TABLE IF NOT EXISTS muvag (
    IDm    INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    mKod   VARCHAR(5)  NOT NULL DEFAULT '',
    mMuvag VARCHAR(45) NULL,
    mMino  VARCHAR(45) NULL,
    mDij   DOUBLE      NULL,
    UNIQUE KEY ux_mKod (mKod)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- town
CREATE TABLE IF NOT EXISTS varos (
    IDv      INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    vKod     VARCHAR(5)  NOT NULL DEFAULT '',
    vHelyseg VARCHAR(45) NULL,
    UNIQUE KEY ux_vKod (vKod)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- ownership form
CREATE TABLE IF NOT EXISTS tforma (
    IDu       BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    uKod      VARCHAR(5)  NOT NULL DEFAULT '',
    uTulforma VARCHAR(45) NULL,
    UNIQUE KEY ux_uKod (uKod)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- location
CREATE TABLE IF NOT EXISTS fekves (
    IDf     INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    fKod    VARCHAR(5)  NOT NULL DEFAULT '',
    fFekves VARCHAR(45) NULL,
    UNIQUE KEY ux_fKod (fKod)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- payment to an owner
CREATE TABLE IF NOT EXISTS kifiz (
    IDk      BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    kKod     VARCHAR(8)  NOT NULL DEFAULT '',
    kDatum   DATE        NULL,
    kMegnev  VARCHAR(45) NULL,
    kMenny   DOUBLE      NULL,
    kMe      VARCHAR(5)  NULL,
    kEar     DOUBLE      NULL,
    kFt      DOUBLE      NULL,
    kNkod    VARCHAR(5)  NULL,
    kFeladas VARCHAR(45) NOT NULL DEFAULT '',
    UNIQUE KEY ux_kKod (kKod),
    KEY ix_kNkod (kNkod),
    KEY ix_kFeladas (kFeladas)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- the tenant: the farming company that runs the program
CREATE TABLE IF NOT EXISTS berlo (
    IDb      INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    BNeve    VARCHAR(80) NULL,
    BIrszam  VARCHAR(5)  NULL,
    BHelyseg VARCHAR(45) NULL,
    BUtca    VARCHAR(80) NULL,
    BAdoszam VARCHAR(20) NULL,
    BSzla    VARCHAR(45) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- settlement work table; each column has the type of its source column
CREATE TABLE IF NOT EXISTS munk (
    xaKod     VARCHAR(8)  NULL,
    xaHkod    VARCHAR(5)  NULL,
    xaTkod    VARCHAR(8)  NULL,
    xaMkod    VARCHAR(5)  NULL,
    xaAK      DOUBLE      NULL,
    xaHA      DOUBLE      NULL,
    xhKod     VARCHAR(5)  NULL,
    xhSzam    VARCHAR(45) NULL,
    xhNkod    VARCHAR(5)  NULL,
    xhTol     DATE        NULL,
    xhIg      DATE        NULL,
    xmKod     VARCHAR(5)  NULL,
    xmMuvag   VARCHAR(45) NULL,
    xmMino    VARCHAR(45) NULL,
    xmDij     DOUBLE      NULL,
    xkKod     VARCHAR(8)  NULL,
    xkNkod    VARCHAR(5)  NULL,
    xkMegnev  VARCHAR(45) NULL,
    xkMenny   DOUBLE      NULL,
    xkMe      VARCHAR(5)  NULL,
    xkEar     DOUBLE      NULL,
    xkFt      DOUBLE      NULL,
    xkDatum   DATE        NULL,
    xnKod     VARCHAR(5)  NULL,
    xnNev     VARCHAR(45) NULL,
    xnSzido   DATE        NULL,
    xnAnyja   VARCHAR(45) NULL,
    xnIrszam  VARCHAR(5)  NULL,
    xnHely    VARCHAR(45) NULL,
    xnUtca    VARCHAR(45) NULL,
    xnAdoazon VARCHAR(10) NULL,
    xjel      VARCHAR(1)  NOT NULL DEFAULT '',
    KEY ix_xaKod (xaKod),
    KEY ix_xaHkod (xaHkod),
    KEY ix_xaTkod (xaTkod),
    KEY ix_xaMkod (xaMkod),
    KEY ix_xhKod (xhKod),
    KEY ix_xhNkod (xhNkod),
    KEY ix_xkNkod (xkNkod),
    KEY ix_xnKod (xnKod),
    KEY ix_xjel (xjel)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- The payout's batches: a transfer file or a list of postal orders, recorded with its owners and
-- amounts when it is made, and booked as payments when the clerk confirms that the bank accepted it
-- (or the orders went out). Added to older databases too.
CREATE TABLE IF NOT EXISTS koteg (
    IDq       INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    qAzon     VARCHAR(35)  NOT NULL,                  -- the file's message id: ZELV-20261211-101500
    qFajta    VARCHAR(10)  NOT NULL,                  -- atutalas, postai
    qKeszult  DATETIME     NOT NULL,
    qNap      DATE         NULL,                      -- the day the bank pays, or the orders go out
    qFajl     VARCHAR(255) NULL,
    qDb       INT          NOT NULL DEFAULT 0,
    qFt       DOUBLE       NOT NULL DEFAULT 0,
    qAllapot  VARCHAR(10)  NOT NULL DEFAULT 'keszult', -- keszult, rogzitve, torolve
    qRogzitve DATETIME     NULL,
    UNIQUE KEY ux_qAzon (qAzon),
    KEY ix_qAllapot (qAllapot)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS kotegsor (
    IDr   BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    rAzon VARCHAR(35) NOT NULL,  -- koteg.qAzon
    rNkod VARCHAR(5)  NOT NULL,
    rNev  VARCHAR(45) NULL,
    rSzla VARCHAR(45) NULL,
    rFt   DOUBLE      NOT NULL,
    rKkod VARCHAR(8)  NULL,      -- the voucher of its payment, once booked
    KEY ix_rAzon (rAzon),
    KEY ix_rNkod (rNkod)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- The tenant's own (paying) account for the rent payout by transfer; added to older databases too.
ALTER TABLE berlo ADD COLUMN IF NOT EXISTS BSzla VARCHAR(45) NULL AFTER BAdoszam;

-- The numeric value of each code column, invisible (SELECT * does not show it) and indexed: the
-- code of a new row is the greatest code plus one, found in one index look-up instead of reading
-- the whole table. Codes that are not whole numbers have none. Added to older databases too.
ALTER TABLE haszn ADD COLUMN IF NOT EXISTS hKodNum BIGINT UNSIGNED
    AS (IF(TRIM(hKod) REGEXP '^[0-9]{1,18}$', CAST(TRIM(hKod) AS UNSIGNED), NULL)) VIRTUAL INVISIBLE,
    ADD INDEX IF NOT EXISTS ix_hKodNum (hKodNum);
ALTER TABLE alresz ADD COLUMN IF NOT EXISTS aKodNum BIGINT UNSIGNED
    AS (IF(TRIM(aKod) REGEXP '^[0-9]{1,18}$', CAST(TRIM(aKod) AS UNSIGNED), NULL)) VIRTUAL INVISIBLE,
    ADD INDEX IF NOT EXISTS ix_aKodNum (aKodNum);
ALTER TABLE tulaj ADD COLUMN IF NOT EXISTS nKodNum BIGINT UNSIGNED
    AS (IF(TRIM(nKod) REGEXP '^[0-9]{1,18}$', CAST(TRIM(nKod) AS UNSIGNED), NULL)) VIRTUAL INVISIBLE,
    ADD INDEX IF NOT EXISTS ix_nKodNum (nKodNum);
ALTER TABLE tabla ADD COLUMN IF NOT EXISTS tKodNum BIGINT UNSIGNED
    AS (IF(TRIM(tKod) REGEXP '^[0-9]{1,18}$', CAST(TRIM(tKod) AS UNSIGNED), NULL)) VIRTUAL INVISIBLE,
    ADD INDEX IF NOT EXISTS ix_tKodNum (tKodNum);
ALTER TABLE muvag ADD COLUMN IF NOT EXISTS mKodNum BIGINT UNSIGNED
    AS (IF(TRIM(mKod) REGEXP '^[0-9]{1,18}$', CAST(TRIM(mKod) AS UNSIGNED), NULL)) VIRTUAL INVISIBLE,
    ADD INDEX IF NOT EXISTS ix_mKodNum (mKodNum);
ALTER TABLE varos ADD COLUMN IF NOT EXISTS vKodNum BIGINT UNSIGNED
    AS (IF(TRIM(vKod) REGEXP '^[0-9]{1,18}$', CAST(TRIM(vKod) AS UNSIGNED), NULL)) VIRTUAL INVISIBLE,
    ADD INDEX IF NOT EXISTS ix_vKodNum (vKodNum);
ALTER TABLE tforma ADD COLUMN IF NOT EXISTS uKodNum BIGINT UNSIGNED
    AS (IF(TRIM(uKod) REGEXP '^[0-9]{1,18}$', CAST(TRIM(uKod) AS UNSIGNED), NULL)) VIRTUAL INVISIBLE,
    ADD INDEX IF NOT EXISTS ix_uKodNum (uKodNum);
ALTER TABLE fekves ADD COLUMN IF NOT EXISTS fKodNum BIGINT UNSIGNED
    AS (IF(TRIM(fKod) REGEXP '^[0-9]{1,18}$', CAST(TRIM(fKod) AS UNSIGNED), NULL)) VIRTUAL INVISIBLE,
    ADD INDEX IF NOT EXISTS ix_fKodNum (fKodNum);
ALTER TABLE kifiz ADD COLUMN IF NOT EXISTS kKodNum BIGINT UNSIGNED
    AS (IF(TRIM(kKod) REGEXP '^[0-9]{1,18}$', CAST(TRIM(kKod) AS UNSIGNED), NULL)) VIRTUAL INVISIBLE,
    ADD INDEX IF NOT EXISTS ix_kKodNum (kKodNum);

-- ---- lease years (schema version 2) ------------------------------------------------------------

-- The schema's version: what the program's statements rely on. `zelvana-db create` brings an older
-- database up to it (db/upgrade-2.sql); the program refuses a database newer than itself. Version
-- 1, the one-year register, had no such table.
CREATE TABLE IF NOT EXISTS verzio (
    vSema INT NOT NULL PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- A cultivation branch's fee per AK by year; muvag.mDij keeps the latest year's.
CREATE TABLE IF NOT EXISTS dij (
    IDd  INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    dMkod VARCHAR(5) NOT NULL,
    dEv  SMALLINT NOT NULL,
    dDij DOUBLE NOT NULL DEFAULT 0,
    UNIQUE KEY ux_dMkod_dEv (dMkod, dEv)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- The settlement year a payment counts for; one stored without a year counts for the year of its
-- date (kEvSzamit, invisible and indexed).
ALTER TABLE kifiz ADD COLUMN IF NOT EXISTS kEv SMALLINT NULL AFTER kDatum,
    ADD COLUMN IF NOT EXISTS kEvSzamit SMALLINT AS (COALESCE(kEv, YEAR(kDatum))) VIRTUAL INVISIBLE,
    ADD INDEX IF NOT EXISTS ix_kNkod_kEv (kNkod, kEvSzamit),
    ADD INDEX IF NOT EXISTS ix_kEvSzamit (kEvSzamit, kFeladas);

-- The register's first settled year (years before it count nothing) and the reference day of a
-- lease year (month-day: the last day of the economic year that ends in the calendar year).
ALTER TABLE berlo ADD COLUMN IF NOT EXISTS bElsoEv SMALLINT NULL,
    ADD COLUMN IF NOT EXISTS bFordulo CHAR(5) NOT NULL DEFAULT '10-15';

-- Closed years, and the rent of each of their items as it was when the year was closed: a closed
-- year's rent is read from here, not computed again.
CREATE TABLE IF NOT EXISTS lezart (
    lEv  SMALLINT NOT NULL PRIMARY KEY,
    lIdo DATETIME NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

CREATE TABLE IF NOT EXISTS evber (
    IDe   BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    eEv   SMALLINT    NOT NULL,
    eAkod VARCHAR(8)  NULL,
    eHkod VARCHAR(5)  NULL,
    eTkod VARCHAR(8)  NULL,
    eMkod VARCHAR(5)  NULL,
    eNkod VARCHAR(5)  NOT NULL,
    eAK   DOUBLE      NULL,
    eDij  DOUBLE      NULL,
    eBer  DOUBLE      NULL,
    KEY ix_eEv_eNkod (eEv, eNkod)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- The settlement year of a payout batch.
ALTER TABLE koteg ADD COLUMN IF NOT EXISTS qEv SMALLINT NULL AFTER qFajta;

-- ---- rent in produce (schema version 3) -------------------------------------------------------

-- Produce a rent may be stated in ("40 kg búza/AK"), with its unit.
CREATE TABLE IF NOT EXISTS termeny (
    IDp  INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    pKod VARCHAR(5)  NOT NULL DEFAULT '',
    pNev VARCHAR(45) NULL,
    pMe  VARCHAR(5)  NOT NULL DEFAULT 'kg',
    UNIQUE KEY ux_pKod (pKod)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;
ALTER TABLE termeny ADD COLUMN IF NOT EXISTS pKodNum BIGINT UNSIGNED
    AS (IF(TRIM(pKod) REGEXP '^[0-9]{1,18}$', CAST(TRIM(pKod) AS UNSIGNED), NULL)) VIRTUAL INVISIBLE,
    ADD INDEX IF NOT EXISTS ix_pKodNum (pKodNum);

-- The price per unit of a produce in a year, which values the rent stated in it, with its source.
CREATE TABLE IF NOT EXISTS termar (
    IDc     INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    cKod    VARCHAR(5)   NOT NULL DEFAULT '',
    cPkod   VARCHAR(5)   NOT NULL DEFAULT '',
    cEv     SMALLINT     NOT NULL DEFAULT 0,
    cAr     DOUBLE       NOT NULL DEFAULT 0,
    cForras VARCHAR(120) NULL,
    UNIQUE KEY ux_cKod (cKod),
    UNIQUE KEY ux_cPkod_cEv (cPkod, cEv)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;
ALTER TABLE termar ADD COLUMN IF NOT EXISTS cKodNum BIGINT UNSIGNED
    AS (IF(TRIM(cKod) REGEXP '^[0-9]{1,18}$', CAST(TRIM(cKod) AS UNSIGNED), NULL)) VIRTUAL INVISIBLE,
    ADD INDEX IF NOT EXISTS ix_cKodNum (cKodNum);

-- A contract's rent basis, which all its items follow: '' the branch's fee of the year (as before),
-- 'D' a fee of its own (hDij Ft/AK), 'T' a quantity of a produce per AK (hMenny of hPkod) valued at
-- the produce's price of the year.
ALTER TABLE haszn ADD COLUMN IF NOT EXISTS hAlap CHAR(1) NOT NULL DEFAULT '' AFTER hMegj,
    ADD COLUMN IF NOT EXISTS hDij DOUBLE NULL AFTER hAlap,
    ADD COLUMN IF NOT EXISTS hPkod VARCHAR(5) NULL AFTER hDij,
    ADD COLUMN IF NOT EXISTS hMenny DOUBLE NULL AFTER hPkod,
    ADD INDEX IF NOT EXISTS ix_hPkod (hPkod);

-- A closed year's produce rents as they were: the produce, the quantity (AK × quantity per AK) and
-- the price that valued it.
ALTER TABLE evber ADD COLUMN IF NOT EXISTS ePkod VARCHAR(5) NULL,
    ADD COLUMN IF NOT EXISTS eMenny DOUBLE NULL,
    ADD COLUMN IF NOT EXISTS eAr DOUBLE NULL;

-- The leases that end soon are found by their end.
ALTER TABLE haszn ADD INDEX IF NOT EXISTS ix_hIg (hIg);

-- ---- personal income tax on the rent (schema version 3) -------------------------------------

-- The tax rate of a year and any other withholding, in percent (the law changes): 15 % and nothing
-- else unless the year says otherwise.
CREATE TABLE IF NOT EXISTS szjaev (
    sEv       SMALLINT     NOT NULL PRIMARY KEY,
    sKulcs    DECIMAL(5,2) NOT NULL DEFAULT 15.00,
    sEgyeb    DECIMAL(5,2) NOT NULL DEFAULT 0.00,
    sEgyebNev VARCHAR(45)  NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- A contract's tax: exempt when written for a fixed term of at least five years, taxed otherwise,
-- unless overridden ('M' exempt, 'A' taxed) for the reason given.
ALTER TABLE haszn ADD COLUMN IF NOT EXISTS hSzja CHAR(1) NOT NULL DEFAULT '' AFTER hMenny,
    ADD COLUMN IF NOT EXISTS hSzjaOk VARCHAR(200) NULL AFTER hSzja;

-- A payment's tax: the gross (kFt) settles the rent, the tax and any other withholding are kept back,
-- the net is what the owner receives; why nothing was withheld ('M' exempt lease, 'T' in produce,
-- 'N' no rent in its year; 'A' withheld). Payments stored before have none.
ALTER TABLE kifiz ADD COLUMN IF NOT EXISTS kSzja DOUBLE NULL,
    ADD COLUMN IF NOT EXISTS kEgyeb DOUBLE NULL,
    ADD COLUMN IF NOT EXISTS kNetto DOUBLE NULL,
    ADD COLUMN IF NOT EXISTS kSzjaOk CHAR(1) NULL;

-- The tax withheld, by payment and municipality (the town of the land), in the month of the payment;
-- a correction ('H') of a payment changed or deleted after its month's tax was transferred.
CREATE TABLE IF NOT EXISTS szjatetel (
    IDz    BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    zKkod  VARCHAR(8)    NOT NULL,
    zNkod  VARCHAR(5)    NULL,
    zEv    SMALLINT      NOT NULL,
    zHo    TINYINT       NOT NULL,
    zVkod  VARCHAR(5)    NOT NULL DEFAULT '',
    zAlap  DECIMAL(14,2) NOT NULL DEFAULT 0,
    zSzja  DECIMAL(14,2) NOT NULL DEFAULT 0,
    zEgyeb DECIMAL(14,2) NOT NULL DEFAULT 0,
    zFajta CHAR(1)       NOT NULL DEFAULT 'L',
    zIdo   DATETIME      NOT NULL,
    KEY ix_zEv_zHo (zEv, zHo, zVkod),
    KEY ix_zKkod (zKkod),
    KEY ix_zNkod (zNkod)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- The months whose tax was transferred to the municipalities: their figures are not rewritten.
CREATE TABLE IF NOT EXISTS szjabef (
    bEv  SMALLINT NOT NULL,
    bHo  TINYINT  NOT NULL,
    bIdo DATETIME NOT NULL,
    PRIMARY KEY (bEv, bHo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- ---- several clerks on one server (schema version 4) -------------------------------------------

-- Who changed what, written by the triggers of db/audit.sql (the program adds only the one line of
-- a group posting or its revocation): the session's user and the time, the table, the row (its
-- identifier and code, the owner it concerns) and its values before and after as JSON. 'U' a new row, 'M' a change, 'T' a deletion;
-- 'F' a group posting and 'V' its revocation, one line each with the count and the sum.
CREATE TABLE IF NOT EXISTS naplo (
    IDl      BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    lIdo     DATETIME(6)   NOT NULL DEFAULT CURRENT_TIMESTAMP(6),
    lFelh    VARCHAR(255)  NOT NULL DEFAULT '',
    lTabla   VARCHAR(20)   NOT NULL,
    lMuvelet CHAR(1)       NOT NULL,
    lSor     BIGINT        NULL,
    lKod     VARCHAR(20)   NULL,
    lNkod    VARCHAR(5)    NULL,
    lRegi    TEXT          NULL,
    lUj      TEXT          NULL,
    lDb      INT           NULL,
    lOsszeg  DECIMAL(16,2) NULL,
    lEv      SMALLINT      NULL,
    KEY ix_lNkod (lNkod, lIdo),
    KEY ix_lTabla_lKod (lTabla, lKod, lIdo),
    KEY ix_lIdo (lIdo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- What one clerk at a time may do to the whole register (group posting, its revocation, closing a
-- year): a row per such lock. The holder writes its token, who it is and since when, and refreshes
-- zEletjel while it works; a row written and committed is seen on every node of a cluster, where a
-- named lock of the server is not. A holder that went away frees the row: on its own node its named
-- lock is gone with its connection, seen from another node its heartbeat stops.
CREATE TABLE IF NOT EXISTS zar (
    zNev     VARCHAR(20)  NOT NULL PRIMARY KEY,
    zToken   CHAR(36)     NULL,
    zFelh    VARCHAR(255) NULL,
    zGep     VARCHAR(100) NULL,
    zMuvelet VARCHAR(60)  NULL,
    zCsomo   VARCHAR(120) NULL,
    zOta     DATETIME     NULL,
    zEletjel DATETIME     NULL,
    zSorszam BIGINT       NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;
INSERT IGNORE INTO zar (zNev) VALUES ('feladas');

-- One row per owner that every payment stored, changed or deleted writes (a trigger of
-- db/audit.sql): two payments for one owner at once, on one server or on two nodes of a cluster,
-- cannot both commit on figures read before the other (on a cluster the second is refused when
-- the nodes certify it), so nobody is paid twice.
CREATE TABLE IF NOT EXISTS kifizzar (
    fNkod VARCHAR(5) NOT NULL PRIMARY KEY,
    fDb   BIGINT     NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;

-- The program's account: no password, row rights on the database. The export writes its files
-- itself, so the account needs no FILE right (`zelvana-db create` takes back one an older version
-- gave).
CREATE USER IF NOT EXISTS 'zelv2010'@'localhost';
CREATE USER IF NOT EXISTS 'zelv2010'@'127.0.0.1';
-- Temporary tables: a settlement window's figures of its year are its own connection's (made by
-- the procedures of db/audit.sql, which the account executes).
GRANT SELECT, INSERT, UPDATE, DELETE, CREATE TEMPORARY TABLES, EXECUTE ON `zelv2010`.* TO 'zelv2010'@'localhost';
GRANT SELECT, INSERT, UPDATE, DELETE, CREATE TEMPORARY TABLES, EXECUTE ON `zelv2010`.* TO 'zelv2010'@'127.0.0.1';
