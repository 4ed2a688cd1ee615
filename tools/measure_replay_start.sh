#!/usr/bin/env bash
# How long the replay takes to start and end on an empty script (its first screen drawn, then
# "script ended"), against /bin/true: batches of runs taken in turn, the median batch of each.
#
# tools/measure_replay_start.sh [REPLAY...]   (default build/talvorin-replay)
# Several replays are measured in the same rounds, so that one run compares builds: say the
# one in build/ and one configured with -DTALVORIN_STATIC_REPLAY=ON. RUNS (per batch, default
# 200) and ROUNDS (batches of each, default 15) set the effort; the machine should be quiet.
set -euo pipefail
cd "$(dirname "$0")/.."

replays=("$@")
[ ${#replays[@]} -gt 0 ] || replays=(build/talvorin-replay)
for replay in "${replays[@]}"; do
  [ -x "$replay" ] || { echo "$replay is not built" >&2; exit 1; }
done
runs=${RUNS:-200}
rounds=${ROUNDS:-15}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: > "$work/empty.replay"

# Microseconds per run over one batch of the command at `index`: 0 is /bin/true.
Batch() {
  local index=$1 start end
  start=$(date +%s%N)
  if [ "$index" -eq 0 ]; then
    for ((i = 0; i < runs; ++i)); do /bin/true; done
  else
    for ((i = 0; i < runs; ++i)); do "${replays[index - 1]}" "$work/empty.replay" "$work" > /dev/null 2>&1 || true; done
  fi
  end=$(date +%s%N)
  echo $(((end - start) / runs / 1000)) >> "$work/times.$index"
}

Median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for ((round = 0; round < rounds; ++round)); do
  for ((index = 0; index <= ${#replays[@]}; ++index)); do Batch "$index"; done
done

base=$(Median "$work/times.0")
printf '%-44s %6d us\n' /bin/true "$base"
for ((index = 1; index <= ${#replays[@]}; ++index)); do
  t=$(Median "$work/times.$index")
  awk -v name="${replays[index - 1]}" -v t="$t" -v base="$base" \
    'BEGIN { printf "%-44s %6d us   %.2f times /bin/true\n", name, t, t / base }'
done
