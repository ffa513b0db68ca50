#!/usr/bin/env bash
# Runs every fuzz target of the `fuzz` build for SECONDS, each on a copy of its seed corpus, as many at
# once as the machine has cores (each target is one process on one core). Fails when any target finds a
# crash: the input is kept in build/fuzz/findings/<target>/, the log in build/fuzz/fuzz_<target>.log.
# Usage: scripts/fuzz.sh SECONDS [extra libFuzzer flags...]
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${1:?usage: scripts/fuzz.sh SECONDS [libFuzzer flags]}"
shift
flags=("$@")
jobs="${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}"

run_one() {
  local t="$1"
  shift
  rm -rf "build/fuzz/work/$t"
  mkdir -p "build/fuzz/work/$t" "build/fuzz/findings/$t"
  cp fuzz/corpus/"$t"/* "build/fuzz/work/$t/"
  local dict=()
  [ -f "fuzz/$t.dict" ] && dict=("-dict=fuzz/$t.dict")
  if "./build/fuzz/fuzz/fuzz_$t" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    "$@" -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$t/" "build/fuzz/work/$t" \
    >"build/fuzz/fuzz_$t.log" 2>&1; then
    echo "== fuzz_$t: $(grep -E '^stat::(number_of_executed_units|new_units_added)' "build/fuzz/fuzz_$t.log" | tr '\n' ' ')"
  else
    echo "== fuzz_$t: CRASH"
    grep -A30 -E '^==[0-9]+==ERROR|^SUMMARY' "build/fuzz/fuzz_$t.log" | head -60
    return 1
  fi
}
export -f run_one
export seconds

targets=$(ls fuzz/*.cpp | xargs -n1 basename | sed 's/\.cpp$//')
echo "fuzzing $(echo $targets | wc -w) targets for ${seconds} s each, ${jobs} at once"
failed=0
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "${flags[@]}" || failed=1
if [ "$failed" = 1 ]; then
  echo "fuzz: a target crashed (its log: build/fuzz/fuzz_<target>.log, its input: build/fuzz/findings/<target>/)"
  exit 1
fi
