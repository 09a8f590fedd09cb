#!/bin/sh
# Builds the native release tree and runs every benchmark, one stable line
# per result (Google Benchmark's console format).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# --peer [--rounds N] [--codes 2,3,4,8]: the print path's page beside
# Gutenprint's (installed here only; bench/peer_lanmon.cpp), one page per
# process, the two alternating on one core.
if [ "${1:-}" = "--peer" ]; then
  shift
  sh scripts/install-deps.sh libgutenprint-dev
  sh scripts/configure.sh release
  cmake build/release >/dev/null
  cmake --build build/release -- -j"$(nproc)" peer_lanmon >/dev/null
  echo "== peer_lanmon (one core: cpu $(($(nproc) - 1)))"
  exec taskset -c "$(($(nproc) - 1))" "$top/build/release/bin/peer_lanmon" "$@"
fi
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

# Windows benchmarks: built in the win64 tree, run under Wine with the
# stand-in spooler (a display for GDI's fonts: Xvfb when none is set).
sh scripts/configure.sh win64
cmake --build build/win64 -- -j"$(nproc)" bench_pageexport >/dev/null
win="$top/build/win64"
mkdir -p "$win/spooldb/bench_pageexport"
run_windows() {
  WINEPREFIX="$win/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES=winspool.drv=n \
    QSPOOL_DIR="Z:$win/spooldb/bench_pageexport" sh "$top/cmake/wine-run.sh" "$@"
}
echo "== bench_pageexport (Windows, under Wine)"
if [ -n "${DISPLAY:-}" ]; then
  run_windows "$win/bin/bench_pageexport.exe"
else
  xvfb-run -a env WINEPREFIX="$win/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES=winspool.drv=n \
    QSPOOL_DIR="Z:$win/spooldb/bench_pageexport" sh "$top/cmake/wine-run.sh" "$win/bin/bench_pageexport.exe"
fi
