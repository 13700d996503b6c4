-- Version 4, several clerks: the change log and the register's lock (their tables are db/create.sql's,
-- the log's triggers db/audit.sql's). Nothing of the data changes. Run by `zelvana-db create` after
-- db/create.sql, as db/upgrade-3.sql is; a second run changes nothing.
DELETE FROM verzio;
INSERT INTO verzio (vSema) VALUES (4);
