#!/bin/sh
# Builds the native release tree and runs every benchmark, one stable line
# per result (Google Benchmark's console format).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
sh scripts/install-deps.sh
# libvips is the peer of the image benchmarks only; no deliverable or test
# links it.
case "$(dpkg-query -W -f='${Status}' libvips-dev 2>/dev/null || true)" in
  *"install ok installed"*) ;;
  *) echo "installing: libvips-dev"
     export DEBIAN_FRONTEND=noninteractive
     apt-get update -qq
     apt-get install -y -qq --no-install-recommends libvips-dev >/dev/null ;;
esac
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
