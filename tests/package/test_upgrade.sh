#!/usr/bin/env bash
# A newer package installed over an older one keeps the farm's register. The package of the tag
# v2.7 (the last version before the lease years changed the schema) is built from a worktree of
# that tag and installed with apt; a register is made with it; the package of this build tree is
# installed over it and started as the menu starts it; the register must be there, brought up to
# the new schema with every row kept, and the backup taken before the change on disk. Then
# `apt remove` takes the program's files and leaves the user's data.
# Installing packages needs root (or sudo without a password); without it the test is skipped (77).
#   test_upgrade.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
src=$1
build=$2
# shellcheck source=../support/check.sh
. "$src/tests/support/check.sh"

old_tag=v2.7
old_version=2.7-1

as_root=()
if [ "$(id -u)" != 0 ]; then
    if sudo -n true 2>/dev/null; then
        as_root=(sudo -n)
    else
        echo "SKIP: installing the packages needs root or sudo without a password"
        exit 77
    fi
fi
if dpkg-query -W -f='${Status}' zelvana 2>/dev/null | grep -q ' installed'; then
    echo "SKIP: a zelvana package is installed on this machine; the test would replace it"
    exit 77
fi
unset ZELVANA_DB_HOST ZELVANA_DB_PORT ZELVANA_DB_SOCKET ZELVANA_DB_NAME ZELVANA_DB_USER DISPLAY WAYLAND_DISPLAY

tmp=$(mktemp -d)
home=$tmp/home
worktree=$tmp/$old_tag
installed=0
launcher_pid=
apt_get() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q --no-install-recommends "$@"; }
cleanup() {
    if [ -n "$launcher_pid" ]; then
        kill $(pgrep -P "$launcher_pid") 2>/dev/null
        for _ in $(seq 1 100); do kill -0 "$launcher_pid" 2>/dev/null || break; sleep 0.2; done
    fi
    [ -x /usr/bin/zelvana-db ] && XDG_DATA_HOME=$home /usr/bin/zelvana-db stop >/dev/null 2>&1
    # Stopped by its pid when no zelvana-db is left to stop it.
    pidfile=$home/zelvana/run/mariadbd.pid
    if [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; then
        kill "$(cat "$pidfile")"
        for _ in $(seq 1 100); do kill -0 "$(cat "$pidfile")" 2>/dev/null || break; sleep 0.2; done
    fi
    # What this test installed goes, its remains in dpkg's records too.
    [ "$installed" = 1 ] && dpkg-query -W zelvana >/dev/null 2>&1 && apt_get purge zelvana >/dev/null 2>&1
    git -C "$src" worktree remove --force "$worktree" >/dev/null 2>&1
    git -C "$src" worktree prune >/dev/null 2>&1
    rm -rf "$tmp"
}
trap cleanup EXIT
sql() { mariadb --no-defaults --socket="$home/zelvana/run/mariadbd.sock" --default-character-set=utf8mb4 -N "$@"; }

echo "== the package of $old_tag, built from a worktree of the tag"
# The tag names the release; packaging/releases records its commit, for a clone without tags.
old_commit=$(awk -v v="$old_version" '$1 == v { print $2 }' "$src/packaging/releases")
if tagged=$(git -C "$src" rev-parse -q --verify "refs/tags/$old_tag^{commit}"); then
    check "the tag $old_tag is the commit packaging/releases records" test "$tagged" = "$old_commit"
else
    echo "(no tag $old_tag in this clone: its recorded commit $old_commit)"
fi
git -C "$src" cat-file -e "$old_commit^{commit}" 2>/dev/null ||
    { fail "the commit of $old_version ($old_commit) is not in this clone"; exit 1; }
git -C "$src" worktree add -q --detach "$worktree" "$old_commit" || { fail "git worktree add $old_tag"; exit 1; }
# Built without optimisation: the old program only has to run, and is built in half the time.
cmake -S "$worktree" -B "$tmp/old-build" -G Ninja -DCMAKE_BUILD_TYPE=None >"$tmp/old-build.log" 2>&1 &&
    "$worktree/script/package" --build-dir "$tmp/old-build" --output "$tmp/old" >>"$tmp/old-build.log" 2>&1 ||
    { tail -30 "$tmp/old-build.log"; fail "the package of $old_tag"; exit 1; }
old_deb=$tmp/old/zelvana_${old_version}_$(dpkg --print-architecture).deb
check "the package of $old_tag is $old_version" test -f "$old_deb"
"$src/script/package" --build-dir "$build" --output "$tmp/new" >"$tmp/new-build.log" 2>&1 ||
    { tail -30 "$tmp/new-build.log"; fail "the package of this tree"; exit 1; }
new_deb=$(ls "$tmp"/new/zelvana_*.deb)
new_version=$(dpkg-deb -f "$new_deb" Version)
check "this tree's package ($new_version) is newer than $old_version" dpkg --compare-versions "$new_version" gt "$old_version"

echo "== $old_version installed, with a register"
installed=1
apt_get install "$old_deb" >"$tmp/apt-old.log" 2>&1 || { cat "$tmp/apt-old.log"; fail "apt-get install $old_version"; exit 1; }
check "$old_version is installed" test "$(dpkg-query -W -f='${Version}' zelvana)" = "$old_version"
export XDG_DATA_HOME=$home
/usr/bin/zelvana-db start >/dev/null || fail "zelvana-db start ($old_version)"
/usr/bin/zelvana-db create --demo >/dev/null || fail "the demo farm ($old_version)"
# One more owner, payment and contract of the clerk's own, beyond the demo farm.
sql zelv2010 -e "
    INSERT INTO tulaj (nKod, nNev, nIrszam, nHely) VALUES ('9001', 'Öreg Győző', '6100', 'Kiskunfélegyháza');
    INSERT INTO kifiz (kKod, kNkod, kDatum, kFt, kMegnev) VALUES ('9001', '9001', '2024-11-30', 12345.67, 'Bérleti díj 2024');" ||
    fail "the clerk's own rows"
# Each table of the old schema: its rows, and a checksum of every value of the columns it has.
tables=$(sql -e "SELECT table_name FROM information_schema.tables WHERE table_schema='zelv2010' AND table_type='BASE TABLE' ORDER BY 1")
fingerprint() {
    local t cols
    for t in $tables; do
        cols=$(grep "^$t	" "$tmp/columns" | cut -f2 | paste -sd, -)
        printf '%s\t%s\n' "$t" "$(sql zelv2010 -e "SELECT COUNT(*), COALESCE(SUM(CRC32(CONCAT_WS(0x1f, $cols))), 0) FROM \`$t\`")"
    done
}
sql -e "SELECT table_name, CONCAT('\`', column_name, '\`') FROM information_schema.columns
        WHERE table_schema='zelv2010' AND extra NOT LIKE '%VIRTUAL%' AND extra NOT LIKE '%STORED%'
        ORDER BY table_name, ordinal_position" >"$tmp/columns"
fingerprint >"$tmp/before"
check "the register of $old_version holds the farm" test "$(sql zelv2010 -e 'SELECT COUNT(*) FROM tulaj')" -gt 10
check "the register of $old_version has no schema version yet" \
    test "$(sql -e "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema='zelv2010' AND table_name='verzio'")" = 0
/usr/bin/zelvana-db stop >/dev/null || fail "zelvana-db stop ($old_version)"

echo "== $new_version installed over it"
apt_get install "$new_deb" >"$tmp/apt-new.log" 2>&1 || { cat "$tmp/apt-new.log"; fail "apt-get install $new_version"; exit 1; }
check "apt upgraded $old_version to $new_version" grep -q "Unpacking zelvana ($new_version) over ($old_version)" "$tmp/apt-new.log"
check "$new_version is installed" test "$(dpkg-query -W -f='${Version}' zelvana)" = "$new_version"
for f in /usr/share/man/man1/zelvana.1.gz /usr/share/man/man1/zelvana-db.1.gz /usr/share/doc/zelvana/copyright; do
    check "$f is installed" test -f "$f"
done

# Started as the menu starts it (offscreen: no desktop here); the program connects once the
# launcher has brought the register up to date.
QT_QPA_PLATFORM=offscreen /usr/bin/zelvana </dev/null >"$tmp/launcher.log" 2>&1 &
launcher_pid=$!
connected=0
for _ in $(seq 1 600); do
    n=$(sql -e "SELECT count(*) FROM information_schema.processlist WHERE user='zelv2010'" 2>/dev/null)
    [ -n "$n" ] && [ "$n" != 0 ] && connected=1 && break
    kill -0 "$launcher_pid" 2>/dev/null || break
    sleep 0.2
done
check "the program of $new_version starts on the register of $old_version" test "$connected" = 1
cat "$tmp/launcher.log"
check "the register is at the schema of $new_version" test "$(sql zelv2010 -e 'SELECT MAX(vSema) FROM verzio')" = 4
fingerprint >"$tmp/after"
check "every row of every table is kept, every value as it was" diff "$tmp/before" "$tmp/after"
check "the clerk's own payment is there, in its year" \
    test "$(sql zelv2010 -e "SELECT kFt, kEv FROM kifiz WHERE kKod='9001'")" = "$(printf '12345.67\t2024')"
backups=("$home"/zelvana/mentes/zelvana-mentes-*-v1.sql.gz)
check "the backup taken before the change is there" test -f "${backups[0]}"
check "the backup is the user's alone" test "$(stat -c %a "${backups[0]}")" = 600
check "the backup is whole and holds the owners" bash -c 'gzip -t "$0" && zcat "$0" | grep -q "Öreg Győző"' "${backups[0]}"
prog=$(pgrep -P "$launcher_pid" -x zelvana)
[ -n "$prog" ] && kill "$prog"
for _ in $(seq 1 150); do kill -0 "$launcher_pid" 2>/dev/null || break; sleep 0.2; done
check "the program ends and so does the launcher" bash -c '! kill -0 "$0" 2>/dev/null' "$launcher_pid"
launcher_pid=

echo "== removed"
apt_get remove zelvana >"$tmp/apt-remove.log" 2>&1 || { cat "$tmp/apt-remove.log"; fail "apt-get remove"; }
for f in /usr/bin/zelvana /usr/bin/zelvana-db /usr/libexec/zelvana /usr/share/zelvana /usr/share/man/man1/zelvana.1.gz; do
    check "$f is gone" test ! -e "$f"
done
check "the user's register stays" test -d "$home/zelvana/data/zelv2010"
check "the user's backups stay" test -f "${backups[0]}"
check "the user's working folder stays" test -d "$home/zelvana/work"

exit "$failures"
