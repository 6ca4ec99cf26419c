#!/bin/sh
# Started by the installation wizard (setupcfg): starts this computer's PostgreSQL service.
# Needs the rights to start services (an administrator's session, or a sudo rule for it).
if command -v systemctl >/dev/null 2>&1; then
  systemctl start postgresql && exit 0
fi
if command -v service >/dev/null 2>&1; then
  service postgresql start && exit 0
fi
echo "run-sql.sh: the PostgreSQL service could not be started" >&2
exit 1
