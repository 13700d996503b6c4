#!/usr/bin/env bash
# Runs a test in a D-Bus session of its own, with a keyring (the Secret Service) unlocked in a
# throwaway folder, as a clerk's desktop has one: the program keeps a password there when asked.
# script/bootstrap installs dbus-run-session and gnome-keyring; without them this fails.
#   with-keyring.sh PROGRAM [ARGS...]
set -euo pipefail
for tool in dbus-run-session gnome-keyring-daemon; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "with-keyring.sh: $tool is missing (script/bootstrap installs it)" >&2
        exit 1
    }
done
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
