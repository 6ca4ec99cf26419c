#!/usr/bin/env bash
# Generates a shop with demoshop on SQLite and on a throwaway PostgreSQL cluster (zh_CN.UTF-8),
# then times the read-only database check over it (three runs). Prints demoshop's summary
# (documents per second) and the check's lines.
# Usage: bench/demoshop.sh [build-dir] [size] [sqlite|postgresql|both]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-ci}
size=${2:-three-busy-years}
which=${3:-both}
[ -x "$build/bin/demoshop" ] && [ -x "$build/bin/dblink" ] || { echo "build first: cmake --build --preset ci"; exit 1; }

run_one() { # $1: folder holding clini/cl.ini
  local dir=$1
  cp "$build/bin/dblink" "$build/bin/demoshop" "$dir/"
  printf 'bench-admin\n' | "$dir/dblink" --create-database --admin-password-stdin >/dev/null
  "$dir/demoshop" --size "$size" --seed 1 2>/dev/null
  for _ in 1 2 3; do "$dir/dblink" --check-database | tail -1; done
}

tmp=$(mktemp -d /tmp/cl-bench-demoshop.XXXXXX)
trap 'rm -rf "$tmp"' EXIT

if [ "$which" != postgresql ]; then
  mkdir -p "$tmp/sqlite/clini"
  printf '[odbc]\nbackend=sqlite\ndatabasename=bench\n' >"$tmp/sqlite/clini/cl.ini"
  echo "sqlite:"; run_one "$tmp/sqlite"
fi

postgres_run() {
  mkdir -p "$tmp/pg/clini"
  printf '[odbc]\nbackend=postgresql\nservername=%s,%s\nusername=%s\npwd=\ndatabasename=bench\n' \
    "$CL_TEST_PG_SOCKET_DIR" "$CL_TEST_PG_PORT" "$CL_TEST_PG_USER" >"$tmp/pg/clini/cl.ini"
  echo "postgresql:"; run_one "$tmp/pg"
}
if [ "$which" != sqlite ]; then
  export -f postgres_run run_one
  export tmp build size
  bash scripts/with-test-postgres.sh bash -c postgres_run
fi
