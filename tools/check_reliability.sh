#!/usr/bin/env bash
# The guards: the whole test suite under ASan and UBSan (build-asan/), every libFuzzer target
# for a bounded time (build-fuzz/), and the soak of random replay sessions against the
# sanitized replay (build-soak/). Within 15 minutes on 2 cores, its own builds included.
# Longer runs: FUZZ_SECONDS=600 SOAK_SESSIONS=5000 tools/check_reliability.sh
set -euo pipefail
cd "$(dirname "$0")/.."

FUZZ_SECONDS=${FUZZ_SECONDS:-45}
SOAK_SESSIONS=${SOAK_SESSIONS:-300}
SOAK_SEED=${SOAK_SEED:-1}
JOBS=${JOBS:-$(nproc)}
[ "$JOBS" -gt 8 ] && JOBS=8

# The sanitized suite is the whole suite, with what it needs: the window's tools, the web page
# and the browser test's packages, as the test command's set-up provides them.
tools/setup.sh --with-web
tools/install_packages.sh -- clang libclang-rt-14-dev python3

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan_suppressions.txt:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
start=$SECONDS

echo "== sanitized test suite (build-asan)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVORIN_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  >/dev/null
ninja -C build-asan -j "$JOBS"
ctest --test-dir build-asan --output-on-failure -j "$JOBS" || failed+=("sanitized tests")

echo "== fuzz targets (build-fuzz), ${FUZZ_SECONDS} s each"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALVORIN_FUZZ=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" >/dev/null
ninja -C build-fuzz -j "$JOBS" fuzz
# Two at a time on two cores; each keeps what it finds in build-fuzz/findings/TARGET/.
run_fuzzer() {
  local target=$1
  local dictionary=()
  [ -f "tests/fuzz/$target.dict" ] && dictionary=("-dict=tests/fuzz/$target.dict")
  mkdir -p "build-fuzz/corpus/$target" "build-fuzz/findings/$target"
  if "build-fuzz/fuzz_$target" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$target/" "${dictionary[@]}" \
       "build-fuzz/corpus/$target" "tests/fuzz/corpus/$target" >"build-fuzz/$target.log" 2>&1; then
    echo "fuzz_$target: $(grep -o 'number_of_executed_units: [0-9]*' "build-fuzz/$target.log") in ${FUZZ_SECONDS} s"
  else
    echo "fuzz_$target FAILED, see build-fuzz/$target.log and build-fuzz/findings/$target/"
    grep -E "broken|ERROR|runtime error|SUMMARY" "build-fuzz/$target.log" | head -5
    return 1
  fi
}
pairs=$(( JOBS >= 2 ? 2 : 1 ))
targets=(input_screen field_value replay_script drawing set_ups)
for ((i = 0; i < ${#targets[@]}; i += pairs)); do
  pids=()
  for ((j = i; j < i + pairs && j < ${#targets[@]}; ++j)); do
    run_fuzzer "${targets[j]}" & pids+=("$!:${targets[j]}")
  done
  for entry in "${pids[@]}"; do
    wait "${entry%%:*}" || failed+=("fuzz_${entry#*:}")
  done
done

echo "== soak (build-soak), ${SOAK_SESSIONS} sessions, seed ${SOAK_SEED}"
python3 tools/soak.py --replay build-asan/talvorin-replay --sessions "$SOAK_SESSIONS" \
  --seed "$SOAK_SEED" --jobs "$JOBS" --out build-soak || failed+=("soak")

echo "== reliability checks: $((SECONDS - start)) s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "all passed"
