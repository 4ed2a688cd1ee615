#!/usr/bin/env bash
# How long the window takes to play a recorded session at --speed 1 and 10, under Xvfb, for
# one build or for two side by side (the second a baseline):
#
#   tools/measure_play_speed.sh [BUILD_DIR [BASELINE_BUILD_DIR]]      (default: build)
#
# The session is a script as the window records one: keys a human pace apart, waits at the
# menus counted in idle polls, the same at a key read, and a run of frames; it ends with Quit,
# so that the program's end marks the play's. Prints each time, and the time at 10 as a
# fraction of the time at 1, which --speed 10 should make about a tenth plus the start's cost.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_packages.sh -- xvfb
builds=("$(cd "${1:-build}" && pwd)")
[ $# -ge 2 ] && builds+=("$(cd "$2" && pwd)")

work=$(mktemp -d)
xvfbPid=
cleanUp() {
  [ -n "$xvfbPid" ] && kill "$xvfbPid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanUp EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
  >/dev/null 2>&1 &
xvfbPid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$work/display")"

# About 13.4 s at speed 1: the options screen that comes once, waits at the main menu (idle
# polls of 85 us), a wait at a key read (polls of a refresh), a run of 200 frames, and Quit.
cat >"$work/session.txt" <<'SCRIPT'
idle 12800
key O
idle 12800
key Enter
idle 12800
key Enter
idle 12800
key S
idle 12800
key Enter
idle 200
key Esc
idle 12800
key M
idle 12800
key H
idle 60
key Enter
idle 12800
key Q
SCRIPT

# Seconds from the start to the program's end.
Play() {
  local start
  start=$(date +%s.%N)
  "$1/talvorin" --play "$work/session.txt" --speed "$2" >/dev/null 2>&1 </dev/null
  echo "$(date +%s.%N) - $start" | bc
}

printf '%-40s %10s %10s %8s\n' build "speed 1" "speed 10" ratio
for build in "${builds[@]}"; do
  one=$(Play "$build" 1)
  ten=$(Play "$build" 10)
  printf '%-40s %9.2fs %9.2fs %8.3f\n' "$build" "$one" "$ten" "$(echo "$ten / $one" | bc -l)"
done
