#!/usr/bin/env bash
# Measures the window program under Xvfb, and the replay, for one build or for two
# side by side (the second a baseline: every figure then has a ratio new/baseline):
#
#   tools/measure_window.sh [BUILD_DIR [BASELINE_BUILD_DIR]]      (default: build)
#
# Figures: the first screen after start, resident memory, the wakeups a second and the CPU of
# waits (a menu, an input screen, a key read), the cursor's blink rate, the CPU a frame of a
# light run, frames/s and the spread of frame intervals of heavy runs, the same for every
# renderer SDL can be told to use, and the replay's start with a short script. It drives the
# program with xdotool; a preload probe (tools/window_probe.cpp) notes every picture.
# Installs what it uses; builds build/ when no build is named. Takes about two minutes a build.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_packages.sh -- g++ xvfb xdotool
[ $# -eq 0 ] && tools/setup.sh >/dev/null
builds=("$(cd "${1:-build}" && pwd)")
[ $# -ge 2 ] && builds+=("$(cd "$2" && pwd)")
heavySeconds=${HEAVY_SECONDS:-10}

work=$(mktemp -d)
xvfbPid=
programPid=
cleanUp() {
  [ -n "$programPid" ] && kill "$programPid" 2>/dev/null || true
  [ -n "$xvfbPid" ] && kill "$xvfbPid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanUp EXIT

g++ -O2 -shared -fPIC -o "$work/probe.so" tools/window_probe.cpp -ldl
g++ -O2 -DWINDOW_PROBE_LAUNCHER -o "$work/launch" tools/window_probe.cpp

# Xvfb picks a free display and says which; without -noreset it would reset each time the
# program, its last client, ends, and the next start could miss it.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
  >/dev/null 2>&1 &
xvfbPid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$work/display")"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
xdotool mousemove 640 512  # the pointer's window gets the keys

probeOut=
Lines() {
  local n
  n=$(grep -c "^$1 " "$probeOut" 2>/dev/null || true)
  echo "${n:-0}"
}

# Starts the program with the probe and waits for its first picture.
Start() {
  local program=$1
  shift
  probeOut=$work/probe.$RANDOM.txt
  env "$@" WINDOW_PROBE_OUT="$probeOut" LD_PRELOAD="$work/probe.so" "$work/launch" "$program" \
    >/dev/null 2>&1 </dev/null &
  programPid=$!
  for _ in $(seq 100); do
    [ "$(Lines present)" -gt 0 ] && break
    sleep 0.05
  done
  sleep 1  # settled at the start-up screen's menu
}

Stop() {
  kill "$programPid" 2>/dev/null || true
  wait "$programPid" 2>/dev/null || true
  programPid=
}

Keys() { xdotool key --delay 30 "$@"; sleep 0.5; }

FirstScreenMs() {
  awk '$1 == "start" { s = $2 } $1 == "present" { printf "%.1f", ($2 - s) / 1e6; exit }' "$probeOut"
}

Status() { awk -v k="$1:" '$1 == k { print $2 / 1024; exit }' "/proc/$programPid/status"; }

# Context switches of all the program's threads, and their CPU in ns.
Switches() {
  cat /proc/"$programPid"/task/*/status 2>/dev/null |
    awk '/ctxt_switches/ { n += $2 } END { print n }'
}
CpuNs() { cat /proc/"$programPid"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { print n }'; }

# Over SECONDS of a wait: wakeups a second, CPU in % of a core, pictures a second.
Wait() {
  local seconds=$1 s0 c0 p0 s1 c1 p1
  s0=$(Switches) c0=$(CpuNs) p0=$(Lines present)
  sleep "$seconds"
  s1=$(Switches) c1=$(CpuNs) p1=$(Lines present)
  echo "$(( (s1 - s0) / seconds )) $(awk -v a="$c0" -v b="$c1" -v t="$seconds" \
    'BEGIN { printf "%.1f", (b - a) / t / 1e7 }') $(awk -v a="$p0" -v b="$p1" -v t="$seconds" \
    'BEGIN { printf "%.1f", (b - a) / t }')"
}

# The pictures of the last SECONDS: frames/s, CPU per frame in ms, and the frame intervals:
# median, standard deviation, shortest, longest, and how many are off the median by a quarter.
Frames() {
  local seconds=$1 from
  from=$(awk 'END { print NR }' "$probeOut")
  sleep "$seconds"
  awk -v from="$from" 'BEGIN { n = 0 } NR > from && $1 == "present" { t[n] = $2; c[n] = $3; n++ }
    END {
      if (n < 3) { print "0 0 0 0 0 0 0"; exit }
      for (i = 1; i < n; i++) { d[i] = (t[i] - t[i - 1]) / 1e6; sum += d[i]; sq += d[i] * d[i] }
      m = n - 1
      for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (d[j] < d[i]) { x = d[i]; d[i] = d[j]; d[j] = x }
      median = d[int((m + 1) / 2)]; mean = sum / m
      for (i = 1; i <= m; i++) if (d[i] > median * 1.25 || d[i] < median * 0.75) off++
      printf "%.1f %.3f %.1f %.2f %.1f %.1f %d/%d\n", m / ((t[n - 1] - t[0]) / 1e9),
        (c[n - 1] - c[0]) / m / 1e6, median, sqrt(sq / m - mean * mean), d[1], d[m], off, m
    }' "$probeOut"
}

declare -A figure
Put() { figure["$1|$2"]=$3; }

MeasureWindow() {
  local b=$1 program=$1/talvorin w
  # Start, the start-up screen's menu, a key read (the banner that F1 shows), an input screen.
  Start "$program"
  Put "$b" "first screen (ms)" "$(FirstScreenMs)"
  Put "$b" "resident now (MB)" "$(Status VmRSS)"
  Put "$b" "resident peak (MB)" "$(Status VmHWM)"
  read -r -a w <<<"$(Wait 3)"
  Put "$b" "menu: wakeups/s" "${w[0]}"
  Put "$b" "menu: CPU (% core)" "${w[1]}"
  Keys F1
  read -r -a w <<<"$(Wait 3)"
  Put "$b" "key read: wakeups/s" "${w[0]}"
  Put "$b" "key read: CPU (% core)" "${w[1]}"
  Keys space G
  read -r -a w <<<"$(Wait 4)"
  Put "$b" "input screen: wakeups/s" "${w[0]}"
  Put "$b" "input screen: CPU (% core)" "${w[1]}"
  Put "$b" "input screen: cursor changes/s" "${w[2]}"
  # A light run: Euler, N 20, 10 steps a picture.
  Keys Return
  sleep 1
  read -r -a w <<<"$(Frames 5)"
  Put "$b" "light run: frames/s" "${w[0]}"
  Put "$b" "light run: CPU per frame (ms)" "${w[1]}"
  Stop

  # Heavy runs: Half Step, N 50.
  local every
  for every in 7e3 9999 4e4; do
    Start "$program"
    Keys S
    # Method 2 moves on to the next field; five more fields to "Display every".
    Keys 2 Tab Tab Tab Tab Tab $(echo "$every" | sed 's/./& /g') Return
    Keys 5 0 Return
    sleep 1
    read -r -a w <<<"$(Frames "$heavySeconds")"
    local name="heavy $every"
    [ "$every" = 7e3 ] && name="heavy 7000"
    [ "$every" = 4e4 ] && name="heavy 32767"
    Put "$b" "$name: frames/s" "${w[0]}"
    Put "$b" "$name: interval median (ms)" "${w[2]}"
    Put "$b" "$name: interval std dev (ms)" "${w[3]}"
    Put "$b" "$name: interval min (ms)" "${w[4]}"
    Put "$b" "$name: interval max (ms)" "${w[5]}"
    Put "$b" "$name: intervals off median by 25%" "${w[6]}"
    Stop
  done

  local driver
  for driver in software opengl opengles2; do
    Start "$program" SDL_RENDER_DRIVER=$driver
    Put "$b" "$driver: first screen (ms)" "$(FirstScreenMs)"
    Put "$b" "$driver: resident peak (MB)" "$(Status VmHWM)"
    read -r -a w <<<"$(Wait 3)"
    Put "$b" "$driver: menu CPU (% core)" "${w[1]}"
    Keys G Return
    sleep 1
    read -r -a w <<<"$(Frames 4)"
    Put "$b" "$driver: light run CPU per frame (ms)" "${w[1]}"
    Stop
  done
}

MeasureReplay() {
  local b=$1 runs=100 start end
  printf 'key Q\nkey Enter\n' >"$work/short.txt"
  "$b/talvorin-replay" "$work/short.txt" "$work" 2>/dev/null
  start=$(date +%s%N)
  for _ in $(seq $runs); do "$b/talvorin-replay" "$work/short.txt" "$work" 2>/dev/null; done
  end=$(date +%s%N)
  Put "$b" "replay: start and short script (ms)" \
    "$(awk -v t=$((end - start)) -v n=$runs 'BEGIN { printf "%.2f", t / n / 1e6 }')"
  Put "$b" "replay: SDL libraries loaded" "$(ldd "$b/talvorin-replay" | grep -c -i sdl || true)"
}

for b in "${builds[@]}"; do
  echo "measuring $b" >&2
  MeasureWindow "$b"
  MeasureReplay "$b"
done
order=("first screen (ms)" "resident now (MB)" "resident peak (MB)"
       "menu: wakeups/s" "menu: CPU (% core)" "key read: wakeups/s" "key read: CPU (% core)"
       "input screen: wakeups/s" "input screen: CPU (% core)" "input screen: cursor changes/s"
       "light run: frames/s" "light run: CPU per frame (ms)")
for every in 7000 9999 32767; do
  for f in "frames/s" "interval median (ms)" "interval std dev (ms)" "interval min (ms)" \
           "interval max (ms)" "intervals off median by 25%"; do order+=("heavy $every: $f"); done
done
for driver in software opengl opengles2; do
  for f in "first screen (ms)" "resident peak (MB)" "menu CPU (% core)" \
           "light run CPU per frame (ms)"; do order+=("$driver: $f"); done
done
order+=("replay: start and short script (ms)" "replay: SDL libraries loaded")

if [ ${#builds[@]} -eq 1 ]; then
  printf '%-46s %12s\n' "figure" "value"
  for key in "${order[@]}"; do printf '%-46s %12s\n' "$key" "${figure["${builds[0]}|$key"]:-}"; done
else
  printf '%-46s %12s %12s %8s\n' "figure" "new" "baseline" "ratio"
  for key in "${order[@]}"; do
    a=${figure["${builds[0]}|$key"]:-}
    z=${figure["${builds[1]}|$key"]:-}
    ratio=$(awk -v a="${a%%/*}" -v z="${z%%/*}" \
      'BEGIN { if (z + 0 != 0 && a ~ /^[0-9.]+$/) printf "%.2f", a / z; else print "-" }')
    printf '%-46s %12s %12s %8s\n' "$key" "$a" "$z" "$ratio"
  done
fi
