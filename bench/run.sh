#!/usr/bin/env bash
# Builds and runs the benchmarks (the database ones against a throwaway PostgreSQL cluster too).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset ci >/dev/null
cmake --build --preset ci -j 2 >/dev/null
export QT_QPA_PLATFORM=offscreen
bash scripts/with-test-postgres.sh build-ci/bench/schema_bench --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true "$@"
bash scripts/with-test-pcscd.sh build-ci/bench/card_bench
cmake --build --preset default -j 2 >/dev/null 2>&1 || { cmake --preset default >/dev/null && cmake --build --preset default -j 2 >/dev/null; }
bash bench/startup.sh build 21
