#!/usr/bin/env bash
# Stock postings under contention: 8 processes post transfers and quantity corrections on the
# same 20 goods (two batches each) for 60 s, each document numbered, stored and posted in one
# transaction, on SQLite and on a throwaway PostgreSQL cluster. Reports postings per second and
# checks that every batch holds its opening quantity plus its posted movements, that no number
# was drawn twice and that every save reported as done is there.
# Usage: bench/stock_postings.sh [build-dir] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-ci}
seconds=${2:-60}
worker="$build/tools/stock_posting_worker"
dblink="$build/bin/dblink"
[ -x "$worker" ] && [ -x "$dblink" ] || { echo "build first: cmake --build --preset ci"; exit 1; }
processes=8

# Batches whose quantity differs from 1000 plus what the posted lines moved; documents posted;
# numbers drawn twice.
read -r -d '' checks <<'SQL' || true
SELECT
 (SELECT COUNT(*) FROM stock s WHERE s.stockid LIKE 'KCBENCH%' AND ROUND(s.stocknumber, 3) <> ROUND(1000
   - COALESCE((SELECT SUM(f.flittingnumber) FROM flittingsecondary f WHERE f.outstockid = s.stockid AND f.verify = '√'), 0)
   + COALESCE((SELECT SUM(f.flittingnumber) FROM flittingsecondary f
               WHERE f.flittinginstorage = s.storage AND f.goodsid = s.goodsid AND f.verify = '√'), 0)
   + COALESCE((SELECT SUM(n.overnumber - n.lossnumber) FROM numberlossoversecondary n
               WHERE n.stockid = s.stockid AND n.verify = '√'), 0), 3)),
 (SELECT COUNT(*) FROM flittingprimary WHERE verify = '√') + (SELECT COUNT(*) FROM numberlossoverprimary WHERE verify = '√'),
 (SELECT COUNT(*) - COUNT(DISTINCT flittingorder) FROM flittingprimary)
   + (SELECT COUNT(*) - COUNT(DISTINCT numberlossoverorder) FROM numberlossoverprimary)
SQL

run_one() { # $1: backend name, $2: folder holding clini/cl.ini, $3...: SQL client printing one row
  local backend=$1 dir=$2
  shift 2
  cp "$dblink" "$dir/dblink"
  printf 'bench-admin\n' | "$dir/dblink" --create-database --admin-password-stdin >/dev/null
  "$worker" --program-dir "$dir" --setup
  local start end
  start=$EPOCHREALTIME
  for _ in $(seq $processes); do
    "$worker" --program-dir "$dir" --seconds "$seconds" >"$dir/out.$RANDOM" &
  done
  wait
  end=$EPOCHREALTIME
  local summary
  summary=$(cat "$dir"/out.* | awk -v s="$start" -v e="$end" '
    { saved += $2; lost += $4; retried += $6; refused += $8 }
    END { printf "%d %d %d %d %.0f", saved, lost, retried, refused, saved / (e - s) }')
  read -r saved lost retried refused rate <<<"$summary"
  read -r differences posted duplicates < <("$@" "$checks" | tr '|' ' ')
  echo "$backend: $saved postings by $processes processes in ${seconds}s, $rate postings/s;" \
       "retried $retried, refused $refused, lost $lost (saved $saved, posted in the database $posted);" \
       "batches off their movements $differences, duplicate numbers $duplicates"
}

tmp=$(mktemp -d /tmp/cl-bench-stock.XXXXXX)
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$tmp/sqlite/clini"
printf '[odbc]\nbackend=sqlite\ndatabasename=bench\n' >"$tmp/sqlite/clini/cl.ini"
run_one sqlite "$tmp/sqlite" sqlite3 "$tmp/sqlite/data/bench.db"

postgres_run() {
  mkdir -p "$tmp/pg/clini"
  printf '[odbc]\nbackend=postgresql\nservername=%s,%s\nusername=%s\npwd=\ndatabasename=bench\n' \
    "$CL_TEST_PG_SOCKET_DIR" "$CL_TEST_PG_PORT" "$CL_TEST_PG_USER" >"$tmp/pg/clini/cl.ini"
  run_one postgresql "$tmp/pg" psql -h "$CL_TEST_PG_SOCKET_DIR" -p "$CL_TEST_PG_PORT" -U "$CL_TEST_PG_USER" \
    -d bench -At -c
}
export -f postgres_run run_one
export tmp worker dblink processes seconds checks
bash scripts/with-test-postgres.sh bash -c postgres_run
