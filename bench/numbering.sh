#!/usr/bin/env bash
# Document numbers under contention: 4 processes x 250 saves each, each save drawing a daily
# document number inside its transaction, on SQLite and on a throwaway PostgreSQL cluster.
# Reports duplicates, lost saves and saves per second. Usage: bench/numbering.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-ci}
worker="$build/tools/numbering_worker"
dblink="$build/bin/dblink"
[ -x "$worker" ] && [ -x "$dblink" ] || { echo "build first: cmake --build --preset ci"; exit 1; }
processes=4
saves=250

run_one() { # $1: backend name, $2: folder holding clini/cl.ini
  local dir=$2
  cp "$dblink" "$dir/dblink"
  printf 'bench-admin\n' | "$dir/dblink" --create-database --admin-password-stdin >/dev/null
  local start end
  start=$EPOCHREALTIME
  for _ in $(seq $processes); do
    "$worker" --program-dir "$dir" --saves $saves >"$dir/out.$RANDOM" &
  done
  wait
  end=$EPOCHREALTIME
  cat "$dir"/out.* | awk -v backend="$1" -v s="$start" -v e="$end" -v n=$((processes * saves)) '
    { saved += $2; lost += $4; retried += $6 }
    END { printf "%s: %d saves by %d processes, lost %d, retried %d, %.0f saves/s\n",
                 backend, saved, NR, lost, retried, saved / (e - s) }'
}

check_unique() { # $1: SQL client command printing two numbers
  read -r total distinct < <("$@")
  echo "  rows $total, distinct numbers $distinct, duplicates $((total - distinct))"
}

tmp=$(mktemp -d /tmp/cl-bench-numbering.XXXXXX)
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$tmp/sqlite/clini"
printf '[odbc]\nbackend=sqlite\ndatabasename=bench\n' >"$tmp/sqlite/clini/cl.ini"
run_one sqlite "$tmp/sqlite"
check_unique sqlite3 -separator ' ' "$tmp/sqlite/data/bench.db" \
  "SELECT COUNT(*), COUNT(DISTINCT entrustorder) FROM entrust"

postgres_run() {
  mkdir -p "$tmp/pg/clini"
  printf '[odbc]\nbackend=postgresql\nservername=%s,%s\nusername=%s\npwd=\ndatabasename=bench\n' \
    "$CL_TEST_PG_SOCKET_DIR" "$CL_TEST_PG_PORT" "$CL_TEST_PG_USER" >"$tmp/pg/clini/cl.ini"
  run_one postgresql "$tmp/pg"
  check_unique psql -h "$CL_TEST_PG_SOCKET_DIR" -p "$CL_TEST_PG_PORT" -U "$CL_TEST_PG_USER" -d bench -At -F ' ' \
    -c "SELECT COUNT(*), COUNT(DISTINCT entrustorder) FROM entrust"
}
export -f postgres_run run_one check_unique
export tmp worker dblink processes saves
bash scripts/with-test-postgres.sh bash -c postgres_run
