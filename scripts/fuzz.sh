#!/bin/sh
# Builds every libFuzzer target (fuzz/, with Debian's clang, ASan and UBSan,
# in build/fuzz) and runs each for a fixed time from the seeds its tools
# make. Outside the test command.
#
#   sh scripts/fuzz.sh [seconds per target, default 60] [target...]
#
# Q_FUZZ_PARALLEL targets run at a time (default 3). Each target's corpus
# grows in build/fuzz/corpus/<target>, its log is build/fuzz/logs/<target>.log
# and what it finds (crash-*, leak-*, timeout-*, oom-* inputs) lands in
# build/fuzz/findings/<target>/; replay one with build/fuzz/bin/<target> FILE.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
dir="$top/build/fuzz"

if [ "${1:-}" = "--one" ]; then
  seconds=$2
  t=$3
  corpus=$dir/corpus/$t
  findings=$dir/findings/$t
  mkdir -p "$corpus" "$findings" "$dir/logs"
  # A target with seeds writes them and stops; one without runs its corpus
  # once.
  Q_FUZZ_WRITE_SEEDS="$corpus" "$dir/bin/$t" -runs=0 "$corpus" >/dev/null 2>&1 || true
  # Whole inputs from the start: the readers' structure sits in the first
  # few hundred bytes, which the default slow growth of lengths reaches
  # late. Seeds longer than 4096 bytes raise the limit to their length.
  longest=$(find "$corpus" -type f -printf '%s\n' | sort -n | tail -n 1)
  max=4096
  [ -n "$longest" ] && [ "$longest" -gt "$max" ] && max=$longest
  # A target whose memory must stay flat over a long run (its size after
  # warm-up is a few tens of MB) fails the run when it grows.
  limit=4096
  case $t in
    inkwatch_standalone_fuzz) limit=128 ;;
  esac
  status=0
  "$dir/bin/$t" -max_total_time="$seconds" -max_len="$max" -len_control=0 -timeout=25 -rss_limit_mb="$limit" \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$dir/logs/$t.log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/logs/$t.log" | tail -n 1)
  # The heap lines of a target that watches its heap (qfuzz::HeapWatch),
  # printed with the summary in one piece while other targets run.
  heap=$(sed -n 's/^heap /  heap /p' "$dir/logs/$t.log")
  if [ "$status" -eq 0 ]; then
    summary=$(printf '%-22s %12s executions, no finding' "$t" "${runs:-?}")
  else
    summary=$(printf '%-22s %12s executions, FINDING (build/fuzz/logs/%s.log)' "$t" "${runs:-?}" "$t")
  fi
  printf '%s\n' "$summary${heap:+
$heap}"
  exit "$status"
fi

seconds=${1:-60}
[ $# -gt 0 ] && shift
# Debian's clang and its libFuzzer runtime, installed when missing (root).
sh scripts/install-deps.sh clang libclang-rt-dev
sh scripts/configure.sh fuzz "$dir"
# Regenerated first when a CMakeLists changed, so that the list below names
# targets added since the tree was configured.
cmake --build "$dir" --target build.ninja >/dev/null
if [ $# -gt 0 ]; then
  targets="$*"
else
  # fuzz_targets.txt is written when the tree is generated.
  targets=$(cat "$dir/fuzz_targets.txt")
fi
[ -n "$targets" ] || { echo "no fuzz targets"; exit 0; }
# shellcheck disable=SC2086
cmake --build "$dir" --target $targets -- -j"${Q_JOBS:-3}"
echo "== fuzzing for $seconds s each: $(echo $targets)"
# shellcheck disable=SC2086
printf '%s\n' $targets | xargs -P "${Q_FUZZ_PARALLEL:-3}" -I{} sh "$0" --one "$seconds" {}
