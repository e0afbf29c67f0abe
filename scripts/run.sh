#!/usr/bin/env bash
# Builds Tamarel and starts the desktop client (with its embedded local service).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec ./build/bin/tamarel "$@"
