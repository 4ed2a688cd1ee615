#!/usr/bin/env bash
# Measures this tree against an earlier commit in one run and prints the ratios the
# performance goals are stated in. The earlier commit is built in build/bench_old with this
# tree's frame, page and window benchmarks; the integration steps are measured against the
# reference steps kept in tests/support/reference_steps.h. Rounds alternate between the two
# programs and the least time of each benchmark is kept, so that other load on the machine
# counts as little as it can. The window's present is measured under Xvfb where it is
# installed, else on SDL's dummy driver, which shows nothing and so measures the conversion
# alone.
#
#   tools/bench_ratios.sh OLD_COMMIT [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
old=${1:?usage: tools/bench_ratios.sh OLD_COMMIT [ROUNDS]}
rounds=${2:-5}
work=build/bench_old

tools/install_packages.sh -- git
tools/setup.sh >/dev/null
rm -rf "$work/src"
mkdir -p "$work/src"
git archive "$old" | tar -x -C "$work/src"
rm -f "$work/src/bench/"*.cpp
cp bench/frame_bench.cpp bench/pages_bench.cpp bench/window_bench.cpp bench/CMakeLists.txt \
  "$work/src/bench/"
# Commits from before the tests' support had a library of its own: the part the benchmarks
# link, beside them, with this tree's run display started outside a session unless the commit
# kept its own among the program's files.
if [ ! -f "$work/src/tests/support/CMakeLists.txt" ]; then
  mkdir -p "$work/src/bench/support"
  cp tests/support/fresh_start.h "$work/src/bench/support/"
  shared='add_library(talvorin_test_shared INTERFACE)
target_include_directories(talvorin_test_shared INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(talvorin_test_shared INTERFACE talvorin_app)'
  if ! grep -qs "void OpenToolkitAfresh" "$work/src/src/app/run_start.h"; then
    cp tests/support/fresh_start.cpp "$work/src/bench/support/"
    shared+='
target_sources(talvorin_test_shared INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/support/fresh_start.cpp)'
  fi
  printf '%s\n' "$shared" | cat - "$work/src/bench/CMakeLists.txt" >"$work/src/bench/CMakeLists.new"
  mv "$work/src/bench/CMakeLists.new" "$work/src/bench/CMakeLists.txt"
fi
# Commits from before the run loop's frame had a function of its own: the same frame, for the
# benchmark to call.
if ! grep -q "bool RunFrame" "$work/src/src/app/run_animation.h"; then
  cat >"$work/src/bench/run_frame_before.cpp" <<'FRAME'
#include "app/cartoon.h"
#include "app/integrators.h"
#include "app/run_animation.h"
#include "app/string_model.h"
#include "app/time_graphs.h"
#include "graphics/viewports.h"

bool RunFrame(bool flip) {
  for (int i = 0; i < model.displayEvery; ++i) {
    model.time += model.dt;
    Step();
  }
  RecordSample();
  DrawCartoon();
  DrawGraphPanel();
  SelectViewport(5);
  if (flip) FlipPages();
  return true;
}
FRAME
  echo "bool RunFrame(bool flip);" >>"$work/src/src/app/run_animation.h"
fi
# Commits from before the start of a run had a file of its own: this tree's, over that
# commit's toolkit and run display.
if [ ! -f "$work/src/src/app/run_start.h" ]; then
  cp src/app/run_start.h src/app/run_start.cpp "$work/src/src/app/"
fi
# Commits from before each program linked its own backend chose it at run time, before the
# screen was opened.
if grep -q "void SelectBackend" "$work/src/src/platform/platform.h"; then
  sed -i -E 's/^((static )?void Start(Run|Pages)\(.*\) \{)$/\1\n  SelectBackend(Backend::headless);/' \
    "$work/src/bench/"*.cpp
fi
# Commits from before the window presented a page through the core have no window benchmark
# on this tree's terms: their present is left out.
oldTargets=(talvorin_bench talvorin_window_bench)
if ! grep -qs "void PresentPage" "$work/src/src/platform/"*.h; then
  sed -i '/talvorin_window_bench/d' "$work/src/bench/CMakeLists.txt"
  find "$work/build" -name talvorin_window_bench -type f -delete 2>/dev/null || true
  oldTargets=(talvorin_bench)
fi
cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$work/build" "${oldTargets[@]}" >/dev/null
ninja -C build talvorin_window_bench >/dev/null
display=()
command -v xvfb-run >/dev/null && display=(xvfb-run -a -s "-screen 0 1280x1024x24")

results=$(mktemp)
trap 'rm -f "$results"' EXIT
for ((r = 1; r <= rounds; ++r)); do
  for side in new old; do
    program=build/bench/talvorin_bench
    [ "$side" = old ] && program=$(find "$work/build" -name talvorin_bench -type f | head -1)
    "$program" --benchmark_format=csv --benchmark_min_time=0.2 2>/dev/null |
      awk -F, -v side="$side" '$1 ~ /^"BM_/ { gsub(/"/, "", $1); print side, $1, $4, $5 }' >>"$results"
    window=build/bench/talvorin_window_bench
    [ "$side" = old ] && window=$(find "$work/build" -name talvorin_window_bench -type f | head -1)
    [ -n "$window" ] || continue
    "${display[@]}" "$window" --benchmark_format=csv --benchmark_min_time=0.2 2>/dev/null |
      awk -F, -v side="$side" '$1 ~ /^"BM_/ { gsub(/"/, "", $1); print side, $1, $4, $5 }' \
        >>"$results"
  done
done

awk -v old="$old" '
  { key = $1 " " $2; if (!(key in best) || $3 < best[key]) { best[key] = $3; unit[key] = $4 } }
  function t(side, name) { return best[side " " name] }
  function line(what, a, b, goal) {
    if (b == "") { printf "  %-44s %9.1f / (not measured)\n", what, a; return }
    printf "  %-44s %9.1f / %9.1f %s = %5.2f   (goal %s)\n", what, a, b, unit["new " n], a / b, goal
  }
  END {
    print "Integration steps (least time of each, this tree):"
    split("Euler,Half Step,Verlet,Runge-Kutta", names, ",")
    for (m = 1; m <= 4; ++m) {
      method = names[m]
      n = "BM_Step/N:50/method:" m
      line(method " N 50: Step / plain loop", t("new", n), t("new", "BM_PlainLoopStep/N:50/method:" m), "<= 0.4")
      n = "BM_StepPlainForm/N:50/method:" m
      line(method " N 50: plain form / plain loop", t("new", n), t("new", "BM_PlainLoopStep/N:50/method:" m), "none")
      # Verlet and Runge-Kutta had no former steps.
      if (m <= 2) {
        n = "BM_Step/N:1/method:" m
        line(method " N 1: Step / former Step", t("new", n), t("new", "BM_FormerStep/N:1/method:" m), "<= 1")
      }
      n = "BM_Step/N:50/method:" m
      line(method " N 50: Step / Euler Step", t("new", n), t("new", "BM_Step/N:50/method:1"), "none")
    }
    print "The steps of one picture at N 50, Display every 32767 (a display shows 16.7 ms a picture):"
    for (m = 1; m <= 4; ++m) {
      n = "BM_HeaviestFrameSteps/method:" m
      printf "  %-44s %9.2f %s\n", names[m], t("new", n), unit["new " n]
    }
    print "Frames of the run display, this tree / " old ":"
    split("20 50", Ns, " ")
    for (i = 1; i <= 2; ++i)
      for (g = 1; g <= 2; ++g) {
        n = "BM_RunFrame/N:" Ns[i] "/graphType:" g
        line("N " Ns[i] (g == 1 ? " energy display" : " time graphs"), t("new", n), t("old", n), Ns[i] == 50 ? "<= 0.5" : "none")
      }
    print "Frames against a clear and a copy of a page (" old " | this tree):"
    y = "BM_ClearPlusCopyOfAPage"
    split("BM_DefaultRunNearItsStart BM_DefaultRunDrawing", frames, " ")
    for (i = 1; i <= 2; ++i) {
      f = frames[i]
      printf "  %-44s %9.2f | %9.2f   (goal %s)\n", substr(f, 4) " / clear and copy",
        t("old", f) / t("old", y), t("new", f) / t("new", y), i == 1 ? "<= 2" : "none"
    }
    printf "  %-44s %9.2f | %9.2f us\n", "a clear and a copy of a page", t("old", y), t("new", y)
    print "Busy runs, a frame and its drawing alone, this tree / " old ":"
    for (i = 1; i <= 2; ++i)
      for (e = 100; e <= 1000; e *= 10)
        for (k = 1; k <= 2; ++k) {
          n = (k == 1 ? "BM_BusyRunFrame" : "BM_BusyRunDrawing") "/N:" Ns[i] "/displayEvery:" e
          line(substr(n, 4), t("new", n), t("old", n), "none")
        }
    print "Presenting a whole page in the window, this tree / " old ":"
    n = "BM_PresentWholePage"
    line(substr(n, 4), t("new", n), t("old", n), "none")
    print "Drawing primitives, this tree / " old ":"
    split("BM_ClearViewPortAfterALine/hidden:1 BM_ClearViewPortAfterALine/hidden:0 BM_FilledDiscs BM_FrameLikeDrawing BM_CopyScreenToOtherPage", names, " ")
    for (i = 1; i <= 5; ++i) { n = names[i]; line(substr(n, 4), t("new", n), t("old", n), "none") }
  }' "$results"
