#!/bin/sh
# Builds the native release tree and runs every benchmark, one stable line
# per result (Google Benchmark's console format).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
sh scripts/install-deps.sh
# Peers the benchmarks run beside the package's code (libvips for the image
# benchmarks, littleCMS for ToneGrid's): installed here only; no deliverable
# or test links them.
bench_packages="libvips-dev liblcms2-dev"
missing=""
for p in $bench_packages; do
  case "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" in
    *"install ok installed"*) ;;
    *) missing="$missing $p" ;;
  esac
done
if [ -n "$missing" ]; then
  echo "installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing >/dev/null
fi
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
