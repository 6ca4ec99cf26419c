#!/usr/bin/env bash
# Runs a command with a throwaway PostgreSQL 15 cluster created the way shops create theirs
# (zh_CN.UTF-8 locale, so texts compare by a natural-language collation): private folder,
# socket and port, local trust and loopback password logins; stopped and removed on every exit.
# The command finds the server through CL_TEST_PG_SOCKET_DIR, CL_TEST_PG_PORT,
# CL_TEST_PG_TCP_PORT and CL_TEST_PG_USER; CL_TEST_PG_CTL and CL_TEST_PG_DATA restart it.
set -euo pipefail

PGBIN=/usr/lib/postgresql/15/bin
pgroot=$(mktemp -d /tmp/cl-pgtest.XXXXXX)
as_pg=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres "$pgroot"
  as_pg=(runuser -u postgres --)
fi
stop_cluster() {
  "${as_pg[@]}" "$PGBIN/pg_ctl" -D "$pgroot/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$pgroot"
}
trap stop_cluster EXIT

"${as_pg[@]}" "$PGBIN/initdb" -D "$pgroot/data" -U postgres -E UTF8 --locale=zh_CN.UTF-8 \
  --auth-local=trust --auth-host=scram-sha-256 >"$pgroot/initdb.log" 2>&1 ||
  { cat "$pgroot/initdb.log"; exit 1; }
"${as_pg[@]}" mkdir -p "$pgroot/sock"

started=""
for attempt in 1 2 3 4 5; do
  port=$((40000 + RANDOM % 20000))
  if "${as_pg[@]}" "$PGBIN/pg_ctl" -D "$pgroot/data" -l "$pgroot/server.log" -w -t 30 \
      -o "-k $pgroot/sock -p $port -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" \
      start >/dev/null; then
    started=yes
    break
  fi
done
[ -n "$started" ] || { cat "$pgroot/server.log"; echo "PostgreSQL test cluster did not start"; exit 1; }
echo "PostgreSQL test cluster on port $port (socket $pgroot/sock)"

export CL_TEST_PG_SOCKET_DIR="$pgroot/sock"
export CL_TEST_PG_PORT="$port"
export CL_TEST_PG_TCP_PORT="$port"
export CL_TEST_PG_USER=postgres
# Lets a test restart the server under open connections (run as postgres when root).
export CL_TEST_PG_CTL="$PGBIN/pg_ctl"
export CL_TEST_PG_DATA="$pgroot/data"
"$@"
