#!/usr/bin/env bash
# Builds Tamarel with warnings as errors and runs every test suite, the service
# suite against SQLite and against a throwaway PostgreSQL cluster.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh -DTAMAREL_WERROR=ON -DTAMAREL_BUILD_TESTS=ON
bash scripts/with-postgres.sh ctest --test-dir build --output-on-failure --parallel "$(nproc)"
