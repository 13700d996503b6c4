-- Version 3, rent in produce: the produce table, their prices by year, a contract's rent basis (the
-- branch's fee unless the contract says otherwise, so every contract settles as before). Run by
-- `zelvana-db create` after db/create.sql, as db/upgrade-2.sql is; a second run changes nothing.

-- The standard produce, unless the register has produce of its own already.
INSERT INTO termeny (pKod, pNev, pMe)
    SELECT * FROM (SELECT '1', 'búza', 'kg' UNION ALL SELECT '2', 'kukorica', 'kg'
        UNION ALL SELECT '3', 'árpa', 'kg' UNION ALL SELECT '4', 'napraforgó', 'kg'
        UNION ALL SELECT '5', 'repce', 'kg' UNION ALL SELECT '6', 'rozs', 'kg'
        UNION ALL SELECT '7', 'zab', 'kg') p
    WHERE NOT EXISTS (SELECT 1 FROM termeny);

DELETE FROM verzio;
INSERT INTO verzio (vSema) VALUES (3);
