#!/usr/bin/env bash
# Runs a command on a private X display inside a D-Bus session of its own, where the
# accessibility bus (at-spi2-core) starts on demand, as it does on a desktop.
set -euo pipefail
home=$(mktemp -d /tmp/tamarel-a11y.XXXXXX)
trap 'rm -rf "$home"' EXIT
export XDG_RUNTIME_DIR="$home"
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
