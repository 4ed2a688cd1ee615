#!/usr/bin/env bash
# The longest scripts that the replay's bounds let through, timed on this machine for each
# build named (default: build), as the README states them:
#
#   tools/measure_replay_budget.sh [BUILD_DIR...]     e.g. build build-asan
#
# Each script takes what the bounds allow of the costliest work found. "frames": a run of 50
# masses by the Runge-Kutta method (the dearest step) with the phase plots (the dearest
# frames), at a time step that stays finite for the whole budget, as many frames as the polls
# allow at the "Display every" that spends the integration steps' budget with them. "keys":
# the costliest key, the main menu's help shown and left, as many times as the polls allow.
# "steps+keys": all but the last frame's worth of the steps' budget in the fewest frames, then
# the keys. Each also writes the most files a script may, a snap and a dump in turn. Prints
# each script's time, how it ended, and its time as a fraction of the bound the README states
# (BOUND_SECONDS, default 120; under ASan 6 times that).
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 0 ] && set -- build
bound=${BOUND_SECONDS:-120}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The values by name, then past the first options screen (and the options screen that O
# chooses) to a run.
setup() {
  printf 'set method 4\nset graph 3\nset every %s\nset N 50\nset dt 0.001\n' "$1"
  printf 'key O\nkey Enter\nkey Enter\nkey G\n'
}
setupPolls=4  # the key presses of setup

# Polls up to the bound in lines of at most 1,000, with a snap or a dump after each line.
polls() {
  local left=$1 line=$2 i=0
  while [ "$left" -gt 0 ]; do
    local n=$((left < 1000 ? left : 1000))
    printf "$line\n" "$n"
    if [ $((i % 2)) -eq 0 ]; then printf 'snap s.png\n'; else printf 'dump d.json\n'; fi
    left=$((left - n))
    i=$((i + 1))
  done
}

maxPolls=1000000
{ setup 100; polls $((maxPolls - setupPolls)) 'idle %d'; } >"$work/frames.txt"
{ setup 9e99; printf 'idle 3050\nkey Esc\nkey M\n'; polls $((maxPolls - setupPolls - 3052)) 'key H %d'; } \
  >"$work/steps+keys.txt"
{ printf 'key O\nkey Enter\nkey Enter\n'; polls $((maxPolls - 3)) 'key H %d'; } >"$work/keys.txt"

printf '%-14s %-10s %9s  %-60s %s\n' build script seconds end "of bound"
for build in "$@"; do
  replay="$build/talvorin-replay"
  [ -x "$replay" ] || { echo "$replay is missing" >&2; exit 1; }
  limit=$bound
  grep -q "TALVORIN_SANITIZE:BOOL=ON" "$build/CMakeCache.txt" 2>/dev/null && limit=$((bound * 6))
  for script in frames keys steps+keys; do
    rm -rf "$work/out"
    start=$(date +%s.%N)
    end=$("$replay" "$work/$script.txt" "$work/out" 2>&1 >/dev/null | tail -1 || true)
    seconds=$(echo "$(date +%s.%N) - $start" | bc)
    printf '%-14s %-10s %9.1f  %-60s %.2f\n' "$(basename "$build")" "$script" "$seconds" \
      "${end:0:60}" "$(echo "$seconds / $limit" | bc -l)"
  done
done
