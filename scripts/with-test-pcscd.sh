#!/usr/bin/env bash
# Runs a command with a private PC/SC service for the card reader tests: pcscd in the foreground
# with only the virtual reader driver of vsmartcard (vpcd) on a free loopback port, inside a mount
# namespace of its own, so its socket and pid file in /run/pcscd hide any pcscd of the machine.
# The tests' card simulator connects to the port in CL_TEST_VPCD_PORT. Where that cannot be done
# (not root, no unshare, pcscd or vpcd not installed) the command runs without it and the PC/SC
# tests say why they skip. CL_TEST_REQUIRE_PCSC=1 makes a missing package or a pcscd that does not
# start an error; a machine that cannot give a private pcscd at all (not root, no mount namespaces,
# as in an unprivileged container) still skips them, saying why.
set -euo pipefail

VPCD_DRIVER=/usr/lib/pcsc/drivers/serial/libifdvpcd.so

# The machine cannot run a private pcscd: the PC/SC tests skip, whatever is required.
machine_cannot() {
  echo "with-test-pcscd: $1; PC/SC tests will be skipped" >&2
  shift
  CL_TEST_REQUIRE_PCSC=0 exec "$@"
}

without_pcscd() {
  echo "with-test-pcscd: $1; PC/SC tests will be skipped" >&2
  shift
  if [ "${CL_TEST_REQUIRE_PCSC:-}" = 1 ]; then
    echo "with-test-pcscd: CL_TEST_REQUIRE_PCSC=1 but the test pcscd cannot run" >&2
    exit 1
  fi
  exec "$@"
}

if [ -z "${CL_TEST_PCSCD_NAMESPACE:-}" ]; then
  command -v pcscd >/dev/null || without_pcscd "pcscd is not installed" "$@"
  [ -e "$VPCD_DRIVER" ] || without_pcscd "the vpcd driver ($VPCD_DRIVER) is not installed" "$@"
  [ "$(id -u)" -eq 0 ] || machine_cannot "a private pcscd needs root (a mount namespace over /run/pcscd)" "$@"
  unshare --mount --propagation private true 2>/dev/null ||
    machine_cannot "unshare cannot make a mount namespace here" "$@"
  CL_TEST_PCSCD_NAMESPACE=1 exec unshare --mount --propagation private bash "$0" "$@"
fi

# Inside the namespace: a /run/pcscd of our own.
mkdir -p /run/pcscd
mount -t tmpfs -o mode=0755 cl-test-pcscd /run/pcscd

work=$(mktemp -d /tmp/cl-pcscdtest.XXXXXX)
pcscd_pid=""
stop_pcscd() {
  if [ -n "$pcscd_pid" ]; then
    kill "$pcscd_pid" 2>/dev/null || true
    wait "$pcscd_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop_pcscd EXIT

# vpcd takes the port after the colon of DEVICENAME; its second slot listens on the next one.
port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
for attempt in 1 2 3 4 5 6 7 8 9 10; do
  port=$((36000 + RANDOM % 20000))
  port_free "$port" && port_free $((port + 1)) && break
done
mkdir "$work/reader.conf.d"
cat >"$work/reader.conf.d/vpcd" <<CONF
FRIENDLYNAME "Virtual PCD"
DEVICENAME   /dev/null:$port
LIBPATH      $VPCD_DRIVER
CHANNELID    $port
CONF

pcscd --foreground --apdu --config "$work/reader.conf.d" >"$work/pcscd.log" 2>&1 &
pcscd_pid=$!
for _ in $(seq 100); do
  [ -S /run/pcscd/pcscd.comm ] && break
  kill -0 "$pcscd_pid" 2>/dev/null || break
  sleep 0.1
done
if ! [ -S /run/pcscd/pcscd.comm ] || ! kill -0 "$pcscd_pid" 2>/dev/null; then
  cat "$work/pcscd.log" >&2
  stop_pcscd
  trap - EXIT
  without_pcscd "the test pcscd did not start" "$@"
fi
echo "Test pcscd (pid $pcscd_pid) with vpcd on port $port"

export CL_TEST_VPCD_PORT="$port"
export CL_TEST_PCSCD_LOG="$work/pcscd.log"
status=0
"$@" || status=$?
exit "$status"
