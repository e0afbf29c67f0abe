#!/usr/bin/env bash
# The statements over 1,000,000 journal lines, on SQLite and then on PostgreSQL
# beside a throwaway cluster. Builds nothing; build first:
#   cmake --build build --target ledger_bench
# Usage: bash bench/server/run-ledger.sh          BUILD=<build folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${BUILD:-$root/build}
program=$build/bench/ledger_bench
if [ ! -x "$program" ]; then
  echo "$program is missing; build the ledger_bench target first" >&2
  exit 1
fi
"$program"
exec bash "$root/scripts/with-postgres.sh" bash -c '"$0" "$TAMAREL_TEST_PG_URL"' "$program"
