#!/bin/sh
# Builds the benchmarks of the native release tree and runs every one, one
# stable line per result (Google Benchmark's console format), then the
# Windows one under Wine. A failed step is named and its errors shown.
#
#   sh scripts/bench.sh [benchmark flags...]
#   sh scripts/bench.sh --peer [--rounds N] [--codes 2,3,4,8]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=$(nproc)

. "$top/scripts/step.sh"

# --peer: the print path's page beside Gutenprint's (installed here only;
# bench/peer_lanmon.cpp), one page per process, the two alternating on one
# core.
if [ "${1:-}" = "--peer" ]; then
  shift
  step "installing Gutenprint" sh scripts/install-deps.sh libgutenprint-dev
  step "configuring the release tree" sh scripts/configure.sh release
  # Again, so that a tree configured before Gutenprint was there finds it.
  step "looking for Gutenprint" cmake build/release
  step "building peer_lanmon" cmake --build build/release -- -j"$jobs" peer_lanmon
  echo "== peer_lanmon (one core: cpu $((jobs - 1)))"
  exec taskset -c "$((jobs - 1))" "$top/build/release/bin/peer_lanmon" "$@"
fi

# Peers the benchmarks run beside the package's code (libvips for the image
# benchmarks, littleCMS for ToneGrid's) are installed here only; no
# deliverable or test links them.
step "installing the peers" sh scripts/install-deps.sh libvips-dev liblcms2-dev
step "configuring the release tree" sh scripts/configure.sh release
step "looking for the peers" cmake build/release
step "building the benchmarks" cmake --build build/release -- -j"$jobs" benchmarks
found=0
for b in "$top"/build/release/bin/bench_*; do
  [ -x "$b" ] || continue
  found=1
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.5 "$@"
done
[ $found = 1 ] || echo "no benchmarks built"

# Windows benchmarks: built in the win64 tree, run under Wine with the
# stand-in spooler in a prefix of their own (build/bench/wineprefix, never
# the tests' or the demo's), with a display for GDI's fonts (an X server
# of their own when none is set); its Wine server ends with the script.
step "configuring the win64 tree" sh scripts/configure.sh win64
step "building bench_pageexport" cmake --build build/win64 -- -j"$jobs" bench_pageexport
out="$top/build/bench"
mkdir -p "$out/spooldb/bench_pageexport"
export WINEPREFIX="$out/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES=winspool.drv=n \
  QSPOOL_DIR="Z:$out/spooldb/bench_pageexport"
cleanup() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
. "$top/scripts/xvfb.sh"
echo "== bench_pageexport (Windows, under Wine)"
sh "$top/cmake/wine-run.sh" "$top/build/win64/bin/bench_pageexport.exe"
