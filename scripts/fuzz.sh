#!/bin/sh
# Builds every libFuzzer target (fuzz/, with Debian's clang, ASan and UBSan,
# in build/fuzz) and runs each for a fixed time: SECONDS per target (default
# 60), corpora kept in build/fuzz/corpus/<target>. Outside the test command.
# Usage: sh scripts/fuzz.sh [seconds] [target ...]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
sh scripts/install-deps.sh
seconds=${1:-60}
[ $# -gt 0 ] && shift
dir="$top/build/fuzz"
if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQ_FUZZ=ON >/dev/null
fi
cmake --build "$dir" --target help >/dev/null
if [ $# -gt 0 ]; then
  targets="$*"
else
  # fuzz_targets.txt is written when the tree is generated.
  targets=$(cat "$dir/fuzz_targets.txt")
fi
[ -n "$targets" ] || { echo "no fuzz targets"; exit 0; }
# shellcheck disable=SC2086
cmake --build "$dir" --target $targets -- -j"$(nproc)"
status=0
for t in $targets; do
  echo "== $t ($seconds s)"
  mkdir -p "$dir/corpus/$t"
  # Whole inputs from the start: the readers' structure sits in the first
  # few hundred bytes, which the default slow growth of lengths reaches late.
  "$dir/bin/$t" -max_total_time="$seconds" -max_len=4096 -len_control=0 -rss_limit_mb=4096 -print_final_stats=1 \
    "$dir/corpus/$t" \
    >"$dir/$t.log" 2>&1 || status=1
  tail -n 12 "$dir/$t.log"
done
exit $status
