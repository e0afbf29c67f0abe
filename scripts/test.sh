#!/usr/bin/env bash
# Builds Tamarel with warnings as errors and runs every test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh -DTAMAREL_WERROR=ON -DTAMAREL_BUILD_TESTS=ON
cd build
ctest --output-on-failure --parallel "$(nproc)"
