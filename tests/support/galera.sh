#!/usr/bin/env bash
# A throwaway two-node MariaDB Galera cluster on 127.0.0.1, for the tests of the program on a cluster.
# start DIR: node a in DIR/a, node b in DIR/b, each with its own data folder and free ports; a starts
#   the cluster, b joins it; returns when both are synced in a cluster of two. Writes DIR/a/port,
#   DIR/a/socketpath, DIR/a/pid and the same for b. Root has no password through each socket.
# kill DIR a|b: kill -9 of that node (a node lost mid-work); returns when the other one alone
#   takes writes (b does so by itself, a is told to; see write_cnf).
# restart DIR a|b: starts that node again on its folder and ports; it rejoins the other one if that
#   runs, else it starts the cluster anew with its own data.
# Each node's log is DIR/a/error.log (DIR/b/...).
# stop DIR: stops the nodes that still run, by their pids, and removes the folder.
# A commit on one node is applied on the other a moment later: a client that checks the other node
# for it sets wsrep_sync_wait=1 first. Each node hands out its own AUTO_INCREMENT values (a odd, b
# even), so the numbers have gaps.
set -euo pipefail
cmd=${1:-}
[ $# -ge 2 ] || {
    echo "usage: $0 start|stop|kill|restart DIR [a|b]" >&2
    exit 2
}
dir=$(realpath -m "$2") # the server needs absolute paths
node=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
cnf=$(realpath "$here/../../db/server.cnf")
mariadbd=$(command -v mariadbd || echo /usr/sbin/mariadbd)
provider=/usr/lib/galera/libgalera_smm.so
userarg=()
[ "$(id -u)" = 0 ] && userarg=(--user=root)

other() { if [ "$1" = a ]; then echo b; else echo a; fi; }

# A pid that is gone or a zombie: a node killed here may wait unreaped under an init that does not
# reap, and kill -0 would call it alive.
alive() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
    [[ $state != Z* ]]
}

node_alive() { [ -f "$dir/$1/pid" ] && alive "$(cat "$dir/$1/pid")"; }

sql() { mariadb --no-defaults --socket="$dir/$1/socket" -uroot -N -B -e "$2" 2>/dev/null; }

# "size state status" of a node's wsrep status, empty while it does not answer.
wsrep_state() {
    sql "$1" "SHOW GLOBAL STATUS WHERE Variable_name IN
        ('wsrep_cluster_size','wsrep_local_state_comment','wsrep_cluster_status')" |
        awk '{v[$1]=$2} END {if (NR) print v["wsrep_cluster_size"], v["wsrep_local_state_comment"], v["wsrep_cluster_status"]}'
}

fail() {
    echo "$1" >&2
    # A cluster that did not come up is not left behind (restart and kill leave theirs to stop).
    if [ "$cmd" = start ]; then
        stop_node a 9
        stop_node b 9
    fi
    for n in a b; do
        if [ -f "$dir/$n/error.log" ]; then
            echo "--- node $n, end of its error log:" >&2
            tail -25 "$dir/$n/error.log" >&2
        fi
    done
    exit 1
}

# Waits (at most 30 s) until the node is synced in a primary component of the given size.
wait_synced() {
    local n=$1 size=$2 state=
    for _ in $(seq 1 300); do
        state=$(wsrep_state "$n") || state=
        [ "$state" = "$size Synced Primary" ] && return 0
        node_alive "$n" || fail "galera node $n stopped while starting"
        sleep 0.1
    done
    fail "galera node $n is not synced in a cluster of $size (it says: ${state:-nothing})"
}

# The node's settings: the program's own (db/server.cnf, included so the SST scripts, which read the
# node's defaults file, see the same folders) and Galera's on top.
write_cnf() {
    local n=$1 nd=$dir/$1 weight=1
    # The weights settle who goes on when a node vanishes without leaving: a killed node's peer
    # holds 1 vote of 2, no majority, and turns non-primary (it refuses every statement). With b
    # weighing 2, b alone holds 2 of 3 and stays primary by itself when a dies, as a third node or
    # an arbitrator would make it in a real cluster; so "a lost mid-work, the program goes on
    # through b" needs nobody's help. a alone can never have a majority; "kill DIR b" has it
    # bootstrap a new primary component. (pc.ignore_sb or pc.ignore_quorum would instead let
    # both halves of a real split take writes.)
    [ "$n" = b ] && weight=2
    # A lost peer is declared so after evs.suspect_timeout (5 s by default), and writes on the
    # survivor wait that long; loopback peers do not miss keepalives, so a short one is safe here
    # (the keepalive has to come at least three times within it).
    local options
    options="gmcast.listen_addr=tcp://127.0.0.1:$(cat "$nd/galeraport")"
    options+=";ist.recv_addr=127.0.0.1:$(cat "$nd/istport");pc.weight=$weight"
    options+=";evs.keepalive_period=PT0.5S;evs.suspect_timeout=PT2S;evs.inactive_timeout=PT4S"
    options+=";evs.install_timeout=PT3S"
    options+=";gcache.size=16M" # the 128 MB default is written in full at every start
    # The folders of the server's own installation, which a basedir of DIR would otherwise move.
    local defaults plugin_dir charsets_dir
    defaults=$("$mariadbd" --no-defaults --verbose --help 2>/dev/null || true)
    plugin_dir=$(awk '$1 == "plugin-dir" {print $2}' <<<"$defaults")
    charsets_dir=$(awk '$1 == "character-sets-dir" {print $2}' <<<"$defaults")
    cat >"$nd/node.cnf" <<EOF
!include $cnf
[mariadbd]
# DIR as basedir puts DIR/bin's rsync first (see rsync_wrapper); the folders the server would find
# under its real basedir are named instead.
basedir = $dir
plugin_dir = $plugin_dir
character_sets_dir = $charsets_dir
lc_messages_dir = ${charsets_dir%/charsets/}
datadir = $nd/data
port = $(cat "$nd/port")
socket = $nd/socket
pid-file = $nd/mariadbd.pid
log-error = $nd/error.log
secure-file-priv = $nd/export
# Tests need no durability against a lost machine, only against a killed server: 2 hands the log to
# the system at each commit, without syncing it (0 would lose the last second's commits to a
# kill -9, which a node restarted alone then starts the cluster without).
innodb_buffer_pool_size = 64M
innodb_log_file_size = 16M
innodb_flush_log_at_trx_commit = 2
skip-innodb-doublewrite
# What Galera needs: row events, InnoDB, autoincrement without table locks.
binlog_format = ROW
default_storage_engine = InnoDB
innodb_autoinc_lock_mode = 2
wsrep_on = ON
wsrep_provider = $provider
wsrep_cluster_name = zelvana-test
# Both addresses: a node started again finds whichever of the two runs.
wsrep_cluster_address = gcomm://127.0.0.1:$(cat "$dir/a/galeraport"),127.0.0.1:$(cat "$dir/b/galeraport")
wsrep_node_address = 127.0.0.1
wsrep_node_name = $n
wsrep_provider_options = "$options"
# rsync copies the data folder and needs no account on the donor.
wsrep_sst_method = rsync
wsrep_sst_receive_address = 127.0.0.1:$(cat "$nd/sstport")
EOF
}

# The joiner's SST script runs an rsync daemon, which started by root switches to "nobody" and then
# may not write the root-owned data folder; the rsyncd.conf the script writes has no say in it. The
# server puts <basedir>/bin first on its SST scripts' PATH, so an rsync there keeps the daemon to
# the server's own user (an account that is not root ignores the setting).
rsync_wrapper() {
    local real
    real=$(command -v rsync) || fail "rsync is missing (the SST method)"
    mkdir -p "$dir/bin"
    cat >"$dir/bin/rsync" <<EOF
#!/bin/sh
case " \$* " in
*" --daemon "*) exec "$real" --dparam=uid=$(id -u) --dparam=gid=$(id -g) "\$@" ;;
esac
exec "$real" "\$@"
EOF
    chmod +x "$dir/bin/rsync"
}

# Starts a node's mariadbd in the background (the arguments go after its defaults file).
launch() {
    local n=$1
    shift
    "$mariadbd" --defaults-file="$dir/$n/node.cnf" "${userarg[@]}" "$@" >/dev/null 2>&1 &
    echo $! >"$dir/$n/pid"
}

# Stops the node by its pid (signal TERM or KILL) and waits, at most 30 s, until it is gone.
stop_node() {
    local n=$1 signal=$2 pid
    [ -f "$dir/$n/pid" ] || return 0
    pid=$(cat "$dir/$n/pid")
    alive "$pid" || return 0
    kill "-$signal" "$pid" 2>/dev/null || return 0
    for _ in $(seq 1 300); do
        alive "$pid" || return 0
        sleep 0.1
    done
    echo "galera node $n (pid $pid) did not stop; killed" >&2
    kill -9 "$pid" 2>/dev/null || true
}

# A write through the cluster that leaves nothing behind: DDL goes through the group's total order
# and the row through certification, both refused by a node outside a primary component.
probe_write() {
    sql "$1" "CREATE DATABASE IF NOT EXISTS zelvana_galera_probe;
        CREATE TABLE IF NOT EXISTS zelvana_galera_probe.t (id INT PRIMARY KEY) ENGINE=InnoDB;
        REPLACE INTO zelvana_galera_probe.t VALUES (1);
        DROP DATABASE zelvana_galera_probe" >/dev/null
}

# A node killed by -9 left no position in grastate.dat (seqno -1). Read back from InnoDB, as the
# packaged service does before each start, it lets the node catch up on just what it missed (IST)
# rather than be sent the whole data folder again (SST, some seconds), and lets it start a cluster
# the other node can catch up with the same way. Prints nothing when there is nothing to recover.
recovered_position() {
    local nd=$dir/$1
    grep -q '^seqno: *-1' "$nd/data/grastate.dat" 2>/dev/null || return 0
    timeout 30 "$mariadbd" --defaults-file="$nd/node.cnf" "${userarg[@]}" --wsrep-recover \
        --log-error="$nd/recover.log" >/dev/null 2>&1 || true
    sed -n 's/.*WSREP: Recovered position: *\([^ ]*\).*/\1/p' "$nd/recover.log" 2>/dev/null | tail -1
}

need_node() {
    case "$node" in
    a | b) ;;
    *)
        echo "usage: $0 $cmd DIR a|b" >&2
        exit 2
        ;;
    esac
    [ -f "$dir/$node/node.cnf" ] || fail "no galera node $node in $dir"
}

case "$cmd" in
start)
    # Nodes left running by an earlier run: stopped, and waited for, before their folders go.
    stop_node a TERM
    stop_node b TERM
    rm -rf "$dir"
    mkdir -p "$dir/a/export" "$dir/b/export"
    # Eight distinct free ports, held together while they are picked.
    read -r -a ports < <(python3 -c '
import socket
ss = [socket.socket() for _ in range(8)]
for s in ss: s.bind(("127.0.0.1", 0))
print(*[s.getsockname()[1] for s in ss])
for s in ss: s.close()')
    i=0
    for n in a b; do
        for what in port galeraport istport sstport; do
            echo "${ports[$i]}" >"$dir/$n/$what"
            i=$((i + 1))
        done
        echo "$dir/$n/socket" >"$dir/$n/socketpath"
    done
    write_cnf a
    write_cnf b
    rsync_wrapper
    # b gets its data folder from a (SST); only a needs a fresh one.
    mariadb-install-db --no-defaults --datadir="$dir/a/data" --auth-root-authentication-method=normal \
        --skip-test-db >"$dir/a/install.log" 2>&1 || fail "mariadb-install-db failed: $(cat "$dir/a/install.log")"
    mkdir -p "$dir/b/data"
    launch a --wsrep-new-cluster
    wait_synced a 1
    launch b
    wait_synced b 2
    wait_synced a 2
    echo "galera cluster: node a on port $(cat "$dir/a/port"), node b on port $(cat "$dir/b/port")"
    ;;
kill)
    need_node
    survivor=$(other "$node")
    node_alive "$survivor" || fail "galera node $survivor does not run; nothing would go on"
    stop_node "$node" 9
    if [ "$survivor" = a ]; then
        # The lighter node alone stays non-primary for good (it refuses every statement): once it
        # has seen the other go, it starts a primary component of its own.
        for _ in $(seq 1 300); do
            state=$(wsrep_state a) || state=
            case "$state" in
            "1 "*) break ;;
            esac
            sleep 0.1
        done
        sql a "SET GLOBAL wsrep_provider_options='pc.bootstrap=YES'" ||
            fail "galera node a did not take pc.bootstrap"
    fi
    # b is not helped: its weight alone must keep it primary, which is what the tests rely on.
    wait_synced "$survivor" 1
    for _ in $(seq 1 300); do
        probe_write "$survivor" && exit 0
        sleep 0.1
    done
    fail "galera node $survivor takes no writes after $node was killed"
    ;;
restart)
    need_node
    node_alive "$node" && fail "galera node $node runs already"
    peer=$(other "$node")
    position=$(recovered_position "$node")
    start_at=()
    [ -n "$position" ] && start_at=(--wsrep-start-position="$position")
    if node_alive "$peer"; then
        launch "$node" "${start_at[@]}"
        wait_synced "$node" 2
        wait_synced "$peer" 2
    else
        # Alone it starts the cluster again; a node that was killed did not mark its data safe to
        # start from, but here it is the newest there is.
        sed -i 's/^safe_to_bootstrap: 0/safe_to_bootstrap: 1/' "$dir/$node/data/grastate.dat" 2>/dev/null || true
        launch "$node" --wsrep-new-cluster "${start_at[@]}"
        wait_synced "$node" 1
    fi
    echo "galera node $node on port $(cat "$dir/$node/port")"
    ;;
stop)
    # Both signalled before either is waited for, so that their shutdowns overlap.
    for n in a b; do
        if [ -f "$dir/$n/pid" ] && alive "$(cat "$dir/$n/pid")"; then
            kill "$(cat "$dir/$n/pid")" 2>/dev/null || true
        fi
    done
    stop_node a TERM
    stop_node b TERM
    rm -rf "$dir"
    ;;
*)
    echo "usage: $0 start|stop|kill|restart DIR [a|b]" >&2
    exit 2
    ;;
esac
