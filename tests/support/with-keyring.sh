#!/usr/bin/env bash
# Runs a test in a D-Bus session of its own, with a keyring (the Secret Service) unlocked in a
# throwaway folder, as a clerk's desktop has one: the program keeps a password there when asked.
# Without dbus-run-session or gnome-keyring the test runs as it is (its keyring cases skip).
#   with-keyring.sh PROGRAM [ARGS...]
set -euo pipefail
if ! command -v dbus-run-session >/dev/null 2>&1 || ! command -v gnome-keyring-daemon >/dev/null 2>&1; then
    exec "$@"
fi
home=$(mktemp -d /tmp/zelvana-keyring.XXXXXX)
trap 'rm -rf "$home"' EXIT
# The keyring lives in the throwaway folder; its daemon is stopped by its pid when the test ends.
XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home dbus-run-session -- bash -c '
    printf zelvana | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
    daemon=$!
    status=0
    "$@" || status=$?
    kill "$daemon" 2>/dev/null || true
    wait "$daemon" 2>/dev/null || true
    exit "$status"' keyring "$@"
