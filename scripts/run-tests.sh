#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test: database
# tests on SQLite and on a throwaway PostgreSQL 15 cluster, card reader tests through a private
# pcscd with a virtual reader.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake --preset ci
cmake --build --preset ci -j 2

export CL_TEST_REQUIRE_PG=1
export CL_TEST_REQUIRE_PCSC=1
export QT_QPA_PLATFORM=offscreen
bash scripts/with-test-pcscd.sh bash scripts/with-test-postgres.sh ctest --preset ci -j 2 --timeout 600
