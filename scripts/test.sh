#!/usr/bin/env bash
# Builds Tamarel with warnings as errors and runs every test suite, the service
# suite against SQLite and against a throwaway PostgreSQL cluster.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh -DTAMAREL_WERROR=ON -DTAMAREL_BUILD_TESTS=ON
status=0
bash scripts/with-postgres.sh ctest --test-dir build --output-on-failure --parallel "$(nproc)" || status=$?

# The run had its PostgreSQL database: a PostgreSQL case that skipped tested nothing.
skipped=$(grep -hE '^\[  SKIPPED \] .*PostgreSQL.* \([0-9]+ ms\)$' build/Testing/Temporary/LastTest.log | sort -u || true)
count=$(printf '%s' "$skipped" | grep -c . || true)
echo "PostgreSQL cases skipped: $count"
if [ "$count" -gt 0 ]; then
  printf '%s\n' "$skipped" >&2
  status=1
fi
exit "$status"
