#!/usr/bin/env bash
# A one-year register (schema version 1) brought up to the lease years (version 2) and rent in
# produce (version 3) and the change log and register lock of several clerks (version 4) by script/db,
# on a private server in a temporary data home: create migrates the demo farm with a backup first
# and keeps every row, a second create changes nothing, an old backup restored comes up migrated,
# a migration that fails half-way leaves the register as it was, and a newer register is refused.
#   test_migration.sh SOURCE_DIR
set -uo pipefail
src=$1
# shellcheck source=check.sh
. "$src/tests/support/check.sh"

home=$(mktemp -d)
export XDG_DATA_HOME=$home/share
unset ZELVANA_DB_HOST ZELVANA_DB_PORT ZELVANA_DB_SOCKET ZELVANA_DB_NAME ZELVANA_DB_USER
base=$XDG_DATA_HOME/zelvana
sock=$base/run/mariadbd.sock
mentes=$base/mentes
zdb=$src/script/db
v1_schema=$src/tests/data/register-v1.sql
v1_backup=$src/tests/data/register-v1-backup.sql
this_year=$(date +%Y)
cleanup() {
    "$zdb" stop >/dev/null 2>&1 || true
    rm -rf "$home"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

sql() { mariadb --no-defaults --socket="$sock" -u"$(id -un)" --default-character-set=utf8mb4 -N -B "$@"; }

# The columns of the tables of database $1, a table a line: "table `col`,`col`,..." (the invisible
# ones too), in the order of the table's definition.
columns() {
    sql -e "SET SESSION group_concat_max_len = 65536;
        SELECT table_name, GROUP_CONCAT(CONCAT('\`', column_name, '\`') ORDER BY ordinal_position)
        FROM information_schema.columns WHERE table_schema = '$1' GROUP BY table_name ORDER BY table_name"
}

# A digest of the rows of database $1, read through the tables and columns of $2 (a list of
# columns): a table or column gone, a row changed, added or lost changes it.
rows() {
    local t cols
    while read -r t cols; do
        echo "== $t"
        sql -e "SELECT $cols FROM \`$1\`.\`$t\` ORDER BY $cols" 2>&1 || echo "(not readable)"
    done <<<"$2" | md5sum
}

# A digest of database $1 as it stands: its tables' definitions and all their rows.
state() {
    local t
    {
        rows "$1" "$(columns "$1")"
        for t in $(sql -e "SELECT table_name FROM information_schema.tables WHERE table_schema = '$1' ORDER BY 1"); do
            sql -e "SHOW CREATE TABLE \`$1\`.\`$t\`"
        done
    } | md5sum
}

# Database $1 is of schema version 1: it has no verzio table, and its payments no year.
one_year() {
    [ "$(sql -e "SELECT count(*) FROM information_schema.columns WHERE table_schema = '$1'
        AND (table_name = 'verzio' OR table_name = 'kifiz' AND column_name IN ('kEv', 'kEvSzamit'))")" = 0 ]
}
no_scratch() { [ "$(sql -e "SELECT count(*) FROM information_schema.schemata WHERE schema_name IN ('zelv2010_visszaallitas', 'zelv2010_regi', 'zelv2010_uj')")" = 0 ]; }
backups() { ls -1 "$mentes" 2>/dev/null; }
contains() { [[ "$1" == *"$2"* ]]; }
lacks() { [[ "$1" != *"$2"* ]]; }
stopped() { ! kill -0 "$1" 2>/dev/null; }
v1_backup_name() { [[ "$1" == zelvana-mentes-*-v1.sql.gz ]]; }

# What the migration is to make of the one-year database $1, read from it before it runs: the year
# of each payment (of its date; this year without one), the fee of every branch for each of those
# years and this year (the branch's fee as it stands, 0 when it has none), the first settled year
# (the earliest of the payments' years), and the digest of its rows read through its own columns.
expect_from() {
    v1_columns=$(columns "$1")
    v1_rows=$(rows "$1" "$v1_columns")
    want_years=$(sql -e "SELECT kKod, YEAR(kDatum) FROM \`$1\`.kifiz" | awk -v y="$this_year" -F'\t' -v OFS='\t' '{ if ($2 == "NULL") $2 = y; print }' | LC_ALL=C sort)
    local years
    years=$(cut -f2 <<<"$want_years" | LC_ALL=C sort -u)
    years=$(printf '%s\n%s\n' "$years" "$this_year" | LC_ALL=C sort -u)
    want_fees=$(sql -e "SELECT mKod, COALESCE(mDij, 0) FROM \`$1\`.muvag" | while IFS=$'\t' read -r code fee; do
        for y in $years; do printf '%s\t%s\t%s\n' "$code" "$y" "$fee"; done
    done | LC_ALL=C sort)
    want_first=$(head -1 <<<"$years")
}

# zelv2010 as the migration of the database read by expect_from should have left it.
check_migrated() {
    check "$1: schema version 4" test "$(sql zelv2010 -e 'SELECT group_concat(vSema) FROM verzio')" = 4
    check "$1: the change log's triggers are there" test "$(sql -e "SELECT count(*) FROM information_schema.triggers WHERE trigger_schema='zelv2010'")" = 39
    check "$1: the work tables' procedures are there" test "$(sql -e "SELECT count(*) FROM information_schema.routines WHERE routine_schema='zelv2010'")" = 2
    check "$1: the standard produce are there" test "$(sql zelv2010 -e 'SELECT count(*) FROM termeny')" = 7
    check "$1: every contract keeps the branch's fee as its rent basis" \
        test "$(sql zelv2010 -e "SELECT count(*) FROM haszn WHERE hAlap <> ''")" = 0
    check "$1: every payment counts for the year of its date, one without a date for this year" \
        test "$(sql zelv2010 -e 'SELECT kKod, kEv FROM kifiz' | LC_ALL=C sort)" = "$want_years"
    check "$1: every branch has its fee for this year and for every year with a payment" \
        test "$(sql zelv2010 -e 'SELECT dMkod, dEv, dDij FROM dij' | LC_ALL=C sort)" = "$want_fees"
    check "$1: the first settled year is the earliest payment's ($want_first)" \
        test "$(sql zelv2010 -e 'SELECT bElsoEv FROM berlo')" = "$want_first"
    check "$1: the lease year's reference day is the default one" \
        test "$(sql zelv2010 -e 'SELECT bFordulo FROM berlo')" = 10-15
    check "$1: every row of the one-year tables is kept, column for column" \
        test "$(rows zelv2010 "$v1_columns")" = "$v1_rows"
    check "$1: the program's account reads the new tables" account_reads
    check "$1: no scratch database is left" no_scratch
}

account_reads() {
    mariadb --no-defaults --socket="$sock" -uzelv2010 zelv2010 -N -e 'SELECT 1 FROM dij, lezart, evber, verzio LIMIT 1' >/dev/null
}

# A one-year register in place of zelv2010 (its schema; the rows are the caller's).
load_v1() {
    sql -e "DROP DATABASE IF EXISTS zelv2010" && sql <"$v1_schema"
}

"$zdb" start >/dev/null || fail "script/db start"
# Everything below drops and rebuilds zelv2010: only on the server of this data home.
if ! [ -f "$base/run/mariadbd.pid" ] || ! kill -0 "$(cat "$base/run/mariadbd.pid")" 2>/dev/null; then
    fail "the private server of the test did not start (another server on port 3306?)"
    exit 1
fi

echo "== the demo farm at version 1"
load_v1 || fail "the one-year schema"
# The demo farm of this source tree: demo.sql fills the one-year tables only, as create loaded it
# before lease years (seed, the tenant's row, the farm).
{
    # The seed of the one-year schema: the code tables it had (not the produce of schema 3).
    sed '/^-- Produce a rent/,$d' "$src/db/seed.sql"
    echo "INSERT INTO berlo (BNeve, BIrszam, BHelyseg, BUtca, BAdoszam, BSzla) VALUES ('Aranykalász Mezőgazdasági Kft.', '6100', 'Kiskunfélegyháza', 'Szegedi út 41.', '12345678-2-03', '10405114-49512870-00000000');"
    cat "$src/db/demo.sql"
    # Payments recorded without a date: the migration puts them in this year and says so.
    echo "INSERT INTO kifiz (kKod, kDatum, kMegnev, kMenny, kMe, kEar, kFt, kNkod, kFeladas) VALUES
        ('51', NULL, 'Előleg', 0, '', 0, 5000, '5', ''), ('52', NULL, 'Búza', 1, 'q', 7600, 7600, '9', '');"
} | sql zelv2010 || fail "loading the demo farm into the one-year schema"
expect_from zelv2010
check "the demo farm has payments of two years" test "$(cut -f2 <<<"$want_years" | sort -u | wc -l)" -ge 2
out=$("$zdb" create 2>"$home/create.err")
rc=$?
err=$(cat "$home/create.err")
check "create migrates the register (exit $rc: $err)" test "$rc" = 0
check "create says how many payments had no date" contains "$err" "2 kifizetésnek nem volt dátuma: a(z) $this_year. évhez számít"
check_migrated "demo farm"
file=$(backups)
check "one backup was made before the migration ($file)" test "$(backups | wc -l)" = 1
check "the backup is named for version 1" v1_backup_name "$file"
check "create names the backup" contains "$out" "$mentes/$file"
check "the backup is the user's alone" test "$(stat -c %a "$mentes/$file")" = 600
sql -e "DROP DATABASE IF EXISTS mentes_proba; CREATE DATABASE mentes_proba" || fail "a database for the backup"
gzip -cd "$mentes/$file" | sql mentes_proba || fail "loading the backup"
check "the backup is of the one-year schema (no verzio table, payments without a year)" one_year mentes_proba
check "the backup holds every row of the one-year register" test "$(rows mentes_proba "$v1_columns")" = "$v1_rows"
sql -e "DROP DATABASE mentes_proba"

echo "== a second create"
before=$(state zelv2010)
"$zdb" create >/dev/null 2>"$home/create.err"
rc=$?
err=$(cat "$home/create.err")
check "create runs again (exit $rc: $err)" test "$rc" = 0
check "the second create changes no table nor row" test "$(state zelv2010)" = "$before"
check "the second create makes no backup" test "$(backups)" = "$file"
check "the second create says nothing of undated payments" lacks "$err" kifizetésnek

echo "== a one-year backup restored into a register of the lease years"
sql -e "DROP DATABASE zelv2010" || fail "dropping the demo farm"
"$zdb" create --tenant-name "Próba Kft." >/dev/null || fail "script/db create of a new register"
check "a new register is at schema version 4" test "$(sql zelv2010 -e 'SELECT vSema FROM verzio')" = 4
check "a new register has the standard produce once" test "$(sql zelv2010 -e 'SELECT count(*) FROM termeny')" = 7
sql -e "DROP DATABASE IF EXISTS minta; CREATE DATABASE minta" || fail "a database for the old backup"
sql minta <"$v1_backup" || fail "reading the old backup"
check "the old backup is of the one-year schema" one_year minta
expect_from minta
sql -e "DROP DATABASE minta"
out=$("$zdb" restore "$v1_backup" 2>"$home/restore.err")
rc=$?
err=$(cat "$home/restore.err")
check "restore takes the old backup (exit $rc: $err)" test "$rc" = 0
check "restore says it is done" contains "$out" "Visszaállítás kész"
check "restore has nothing to say of undated payments (it has none)" lacks "$err" kifizetésnek
check_migrated "old backup"
# Known values of the fixture, beside the ones read from it.
check "old backup: the first settled year is 2024" test "$(sql zelv2010 -e 'SELECT bElsoEv FROM berlo')" = 2024
check "old backup: the branch without a fee costs 0 in every year" \
    test "$(sql zelv2010 -e "SELECT count(*), sum(dDij) FROM dij WHERE dMkod = '3'")" = "$(printf '%s\t0' "$(printf '2024\n2025\n%s\n' "$this_year" | sort -u | wc -l)")"
check "old backup: the batch is kept, without a year" test "$(sql zelv2010 -e 'SELECT qAzon, qEv FROM koteg')" = "$(printf 'ZELV-20251114-090000\tNULL')"
check "restore makes no backup in the register's folder" test "$(backups)" = "$file"

# A one-year register holding, besides the old backup's rows, a table of the user's own ($2, SQL)
# under the name of one the lease years need: create.sql keeps it, so the migration of the scratch
# copy fails after some of its steps have run, with the server's message naming $3.
failed_migration() {
    echo "== a migration that fails half-way: $1"
    load_v1 || fail "the one-year schema"
    sql zelv2010 <"$v1_backup" || fail "loading the old backup as the register"
    sql zelv2010 -e "$2" || fail "the user's own table"
    local before known rc err kept
    before=$(state zelv2010)
    known=$(backups)
    "$zdb" create >/dev/null 2>"$home/create.err"
    rc=$?
    err=$(cat "$home/create.err")
    check "$1: create fails (exit $rc)" test "$rc" != 0
    check "$1: the failure is the one meant ($3)" contains "$err" "$3"
    check "$1: create says that the database did not change and the backup remains" \
        contains "$err" "Az átalakítás nem sikerült; az adatbázis nem változott, a mentés megmaradt: $mentes/"
    check "$1: the register is as it was, table for table and row for row" test "$(state zelv2010)" = "$before"
    check "$1: the register is still of the one-year schema (no verzio table, payments without a year)" \
        one_year zelv2010
    kept=${err##*a mentés megmaradt: }
    kept=${kept%%$'\n'*}
    check "$1: the backup named remains ($kept)" test -s "$kept"
    check "$1: it is the one new backup" test "$(backups | grep -v -x -F "$known")" = "$(basename "$kept")"
    check "$1: no scratch database is left" no_scratch
}
# In upgrade-2.sql: the payments' years are set, then the fees cannot be written.
failed_migration "fees" "CREATE TABLE dij (dKod VARCHAR(5) NOT NULL PRIMARY KEY, dMegnev VARCHAR(45)) ENGINE=InnoDB;
    INSERT INTO dij VALUES ('1', 'Vízdíj')" "dMkod"
# In create.sql, run on the scratch copy: the payments and the tenant have their new columns, then
# the batch's year has no place; the upgrade after it would go through.
failed_migration "batches" "DROP TABLE koteg; CREATE TABLE koteg (qKod VARCHAR(5) NOT NULL PRIMARY KEY, qNev VARCHAR(45)) ENGINE=InnoDB;
    INSERT INTO koteg VALUES ('1', 'Tavaszi munkák')" "qFajta"

echo "== a register of a newer program"
sql -e "DROP DATABASE zelv2010" || fail "dropping the register"
"$zdb" create --tenant-name "Próba Kft." >/dev/null || fail "script/db create of a new register"
sql zelv2010 -e "UPDATE verzio SET vSema = 5;
    INSERT INTO kifiz (kKod, kDatum, kEv, kMegnev, kFt, kNkod) VALUES ('1', '$this_year-02-01', $this_year, 'Előleg', 1000, '1')" ||
    fail "a register of schema version 5"
before=$(state zelv2010)
known=$(backups)
"$zdb" create >/dev/null 2>"$home/create.err"
rc=$?
err=$(cat "$home/create.err")
check "create refuses it with exit code 4 (exit $rc)" test "$rc" = 4
check "create says it is of a newer program" contains "$err" "Az adatbázis a program újabb változatához készült (adatbázis-séma: 5"
check "the newer register is left as it was" test "$(state zelv2010)" = "$before"
check "no backup is made of it" test "$(backups)" = "$known"

pid=$(cat "$base/run/mariadbd.pid")
"$zdb" stop >/dev/null
check "the server stopped" stopped "$pid"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed"
