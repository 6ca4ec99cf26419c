#!/usr/bin/env bash
# Start-up benchmark of the main program on the embedded SQLite default: the median wall time
# from process start until its first window is shown (the program quits right then), and the
# peak memory (maximum resident set) of those runs. Usage: bench/startup.sh [build-dir] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-15}
program="$build/bin/澄岚汽修汽配管理软件"
[ -x "$program" ] || { echo "build the program first (cmake --build --preset default)"; exit 1; }

work=$(mktemp -d /tmp/cl-bench-startup.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -r "$build/bin/." "$work/"
rm -rf "$work/data" "$work/clini/cl.ini"
cp runtime/clini/cl.ini "$work/clini/cl.ini"
export QT_QPA_PLATFORM=offscreen

# The first start creates the database; it is not measured.
printf 'bench-admin\n' | "$work/澄岚汽修汽配管理软件" --admin-password-stdin --lock-dir "$work" --quit-when-shown 2>/dev/null

for _ in $(seq "$runs"); do
  start=$EPOCHREALTIME
  /usr/bin/time -f "%M" -o "$work/rss" "$work/澄岚汽修汽配管理软件" --lock-dir "$work" --quit-when-shown 2>/dev/null
  end=$EPOCHREALTIME
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }') $(cat "$work/rss")" >>"$work/times"
done
sort -n -k1 "$work/times" | awk -v n="$runs" '
  { t[NR] = $1; if ($2 > peak) peak = $2 }
  END { printf "start to the login window: median %.0f ms over %d runs; peak memory %.1f MiB\n",
               t[int((n + 1) / 2)] * 1000, n, peak / 1024 }'

# From the login (password on standard input) until the main window is shown, as the program
# measures it itself.
: >"$work/login-times"
for _ in $(seq "$runs"); do
  echo bench-admin | "$work/澄岚汽修汽配管理软件" --lock-dir "$work" --login-as 管理员 2>/dev/null | tail -n 1 >>"$work/login-times"
done
sort -n "$work/login-times" | awk -v n="$runs" '
  { t[NR] = $1 }
  END { printf "login to main window: median %d ms over %d runs\n", t[int((n + 1) / 2)], n }'
