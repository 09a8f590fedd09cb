#!/bin/sh
# Builds the native release tree and runs every benchmark, one stable line
# per result (Google Benchmark's console format).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
# Peers the benchmarks run beside the package's code (libvips for the image
# benchmarks, littleCMS for ToneGrid's) are installed here only; no
# deliverable or test links them.
sh scripts/install-deps.sh libvips-dev liblcms2-dev
sh scripts/configure.sh release
cmake --build build/release -- -j"$(nproc)" >/dev/null
found=0
for b in "$top"/build/release/bin/bench_*; do
  [ -x "$b" ] || continue
  found=1
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.5 "$@"
done
[ $found = 1 ] || echo "no benchmarks built"
