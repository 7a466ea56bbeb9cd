# Each fuzz target for a bounded time on seeds built here, from the
# sanitizer stage's build.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

FUZZ_SECONDS="${FUZZ_SECONDS:-60}"
build="$D88CUT_CI_DIR/asan"
scratch="$D88CUT_CI_DIR/fuzz"

seeds="$scratch/seeds"
mkdir -p "$seeds"
"$build/d88seeds" "$seeds"
for target in fuzz_walk fuzz_reader fuzz_differential fuzz_info; do
  corpus="$scratch/corpus-$target"
  mkdir -p "$corpus"
  log="$D88CUT_CI_DIR/$target.log"
  if ! "$build/fuzz/$target" -max_total_time="$FUZZ_SECONDS" -timeout=10 \
      -max_len=65536 -close_fd_mask=3 -print_final_stats=1 \
      -artifact_prefix="$D88CUT_CI_DIR/$target-" "$corpus" "$seeds" >"$log" 2>&1; then
    tail -n 80 "$log"
    echo "fuzzing: $target failed"
    exit 1
  fi
  tail -n 12 "$log"
  runs="$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' || echo '?')"
  ci_summary "fuzz $target: ${FUZZ_SECONDS} s, $runs runs, no crash, leak or timeout"
done
