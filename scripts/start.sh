#!/usr/bin/env bash
# Installs what is missing, builds, and starts the main program on the embedded SQLite database.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake --preset default -DCL_BUILD_TESTS=OFF -DCL_BUILD_BENCHMARKS=OFF
cmake --build --preset default -j 2

exec ./build/bin/澄岚汽修汽配管理软件 "$@"
