#!/usr/bin/env bash
# Group posting of every owner of the generated farm on one server and on a two-node Galera cluster
# of this machine (tests/support/galera.sh), the program reaching both over TCP on loopback; then
# node a killed while the program posts through it, and the time until the program, with node b as
# its second host, has gone on through b.
#   bench/run-cluster.sh BUILD_DIR [size]   (default: farm)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?build directory}" && pwd)
size=${2:-farm}
dir=$(mktemp -d /tmp/zelvana-cluster.XXXXXX)
chmod 700 "$dir"
trap '"$top/tests/support/testserver.sh" stop "$dir/single"; "$top/tests/support/galera.sh" stop "$dir/cluster"; rm -rf "$dir"' EXIT
runtime=$dir/work
mkdir -p "$runtime"
cp "$top"/templates/*.frf "$runtime/"
export XDG_RUNTIME_DIR=$dir

# The program's account on a generated register, as db/create.sql gives it.
prepare() {
    local sock=$1
    python3 "$top/bench/generate.py" --size "$size" --socket "$sock" --database zelvana_bench >/dev/null
    mariadb --no-defaults --socket="$sock" -uroot -e "
        GRANT SELECT, INSERT, UPDATE, DELETE, CREATE TEMPORARY TABLES, EXECUTE ON zelvana_bench.* TO 'zelv2010'@'localhost';
        GRANT SELECT, INSERT, UPDATE, DELETE, CREATE TEMPORARY TABLES, EXECUTE ON zelvana_bench.* TO 'zelv2010'@'127.0.0.1'"
}
posting() {
    (cd "$runtime" && BENCH_ONLY=posting ZELVANA_DB_HOST=127.0.0.1 ZELVANA_DB_PORT=$1 ZELVANA_DB_NAME=zelvana_bench \
        "$build/bench/bench_settlement" 2>&1 | grep -e '^posting')
}

echo "== one server (durable commits)"
ZELVANA_POOL=512M ZELVANA_DURABLE=1 "$top/tests/support/testserver.sh" start "$dir/single" >/dev/null
prepare "$(cat "$dir/single/socketpath")"
posting "$(cat "$dir/single/port")"
"$top/tests/support/testserver.sh" stop "$dir/single"

echo "== a cluster of two nodes (each commit certified by both)"
start=$(date +%s.%N)
"$top/tests/support/galera.sh" start "$dir/cluster" >/dev/null
echo "cluster started in $(echo "$(date +%s.%N) - $start" | bc) s"
prepare "$(cat "$dir/cluster/a/socketpath")"
posting "$(cat "$dir/cluster/a/port")"
