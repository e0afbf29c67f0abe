#!/usr/bin/env bash
# Runs a command with a private Secret Service: its own D-Bus session and an
# unlocked keyring in a throwaway home folder.
set -euo pipefail
home=$(mktemp -d /tmp/tamarel-keyring.XXXXXX)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home"
exec dbus-run-session -- bash -c 'eval "$(printf keyring | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"; exec "$@"' _ "$@"
