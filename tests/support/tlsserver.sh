#!/usr/bin/env bash
# Starts or stops a throwaway MariaDB server that speaks TLS, for the tests of encrypted connections.
# start DIR: a test CA and a server certificate for 127.0.0.1 and localhost in DIR/tls (ca.pem,
#   server-cert.pem, server-key.pem), and a second CA that did not sign it (other-ca.pem) for the
#   "wrong certificate" cases; a new data folder, a free port on 127.0.0.1; writes DIR/port,
#   DIR/socketpath and DIR/pid and prints the port. Root has no password through DIR/socket; the
#   tests make their own accounts (REQUIRE SSL) there.
# stop DIR: stops that server by its pid and removes the folder.
set -euo pipefail
cmd=${1:-}
[ $# -ge 2 ] || {
    echo "usage: $0 start|stop DIR" >&2
    exit 2
}
dir=$(realpath -m "$2") # the server needs an absolute path
here=$(cd "$(dirname "$0")" && pwd)
cnf="$here/../../db/server.cnf"
mariadbd=$(command -v mariadbd || echo /usr/sbin/mariadbd)

# Stops the server whose pid DIR/pid holds and waits (at most 30 s) until it is gone: a server still
# writing its files makes the removal of its folder fail.
stop_server() {
    [ -f "$dir/pid" ] || return 0
    local pid
    pid=$(cat "$dir/pid")
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 1 300); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    echo "the TLS test server (pid $pid) did not stop; killed" >&2
    kill -9 "$pid" 2>/dev/null || true
}

# The certificates live two days: long enough for a test run, and an old folder left behind does not
# hand out a certificate anyone could lean on.
make_certificates() {
    local tls=$dir/tls
    mkdir -p "$tls"
    (
        cd "$tls"
        umask 077 # the keys are born 0600
        # A CA needs the CA flag to sign; the request's own config would add it too, so a config of
        # our own keeps the extensions exactly these.
        cat >ca.cnf <<'EOF'
[req]
distinguished_name = dn
prompt = no
x509_extensions = ca
[dn]
[ca]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
EOF
        openssl req -x509 -newkey rsa:2048 -nodes -days 2 -config ca.cnf \
            -subj "/O=Zelvana tests/CN=Zelvana test CA" -keyout ca-key.pem -out ca.pem 2>/dev/null
        openssl req -x509 -newkey rsa:2048 -nodes -days 2 -config ca.cnf \
            -subj "/O=Zelvana tests/CN=Unrelated test CA" -keyout other-ca-key.pem \
            -out other-ca.pem 2>/dev/null
        # The client checks the name it dialled against subjectAltName, not the common name.
        cat >server.ext <<'EOF'
basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature,keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1,DNS:localhost
EOF
        openssl req -newkey rsa:2048 -nodes -subj "/O=Zelvana tests/CN=localhost" \
            -keyout server-key.pem -out server.csr 2>/dev/null
        openssl x509 -req -in server.csr -CA ca.pem -CAkey ca-key.pem -CAcreateserial -days 2 \
            -extfile server.ext -out server-cert.pem 2>/dev/null
        rm -f server.csr ca.srl ca.cnf server.ext
        # Certificates are public; the keys stay 0600 from the umask above.
        chmod 644 ca.pem other-ca.pem server-cert.pem
    )
    # The chain must hold, and the other CA must not vouch for the server: the tests of refusal
    # would prove nothing otherwise.
    openssl verify -CAfile "$tls/ca.pem" "$tls/server-cert.pem" >/dev/null
    if openssl verify -CAfile "$tls/other-ca.pem" "$tls/server-cert.pem" >/dev/null 2>&1; then
        echo "the unrelated CA verifies the server certificate" >&2
        exit 1
    fi
}

case "$cmd" in
start)
    stop_server # one left running by an earlier run
    rm -rf "$dir"
    mkdir -p "$dir/export"
    make_certificates
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()')
    mariadb-install-db --no-defaults --datadir="$dir/data" --auth-root-authentication-method=normal \
        --skip-test-db >"$dir/install.log" 2>&1
    userarg=()
    [ "$(id -u)" = 0 ] && userarg=(--user=root)
    tls=$dir/tls
    "$mariadbd" --defaults-file="$cnf" --datadir="$dir/data" --port="$port" --socket="$dir/socket" \
        --bind-address=127.0.0.1 --pid-file="$dir/mariadbd.pid" --secure-file-priv="$dir/export" \
        --ssl-ca="$tls/ca.pem" --ssl-cert="$tls/server-cert.pem" --ssl-key="$tls/server-key.pem" \
        --innodb-buffer-pool-size=64M --innodb-log-file-size=16M \
        --innodb-flush-log-at-trx-commit=0 --skip-innodb-doublewrite \
        --log-error="$dir/error.log" "${userarg[@]}" >/dev/null 2>&1 &
    echo $! >"$dir/pid"
    for _ in $(seq 1 300); do
        # Up, and with TLS: a server without it would make every refusal a test expects come true
        # for the wrong reason.
        have=$(mariadb --no-defaults --socket="$dir/socket" -uroot -N \
            -e "SELECT @@have_ssl" 2>/dev/null) || have=
        if [ "$have" = YES ]; then
            echo "$port" >"$dir/port"
            echo "$dir/socket" >"$dir/socketpath"
            echo "TLS test server on port $port"
            exit 0
        fi
        [ -n "$have" ] && break
        kill -0 "$(cat "$dir/pid")" 2>/dev/null || break
        sleep 0.1
    done
    if [ -n "$have" ]; then
        echo "the TLS test server runs without TLS (have_ssl=$have):" >&2
    else
        echo "the TLS test server did not start:" >&2
    fi
    tail -30 "$dir/error.log" >&2 || true
    stop_server
    exit 1
    ;;
stop)
    stop_server
    rm -rf "$dir"
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
