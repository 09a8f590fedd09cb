#!/bin/sh
# The main job: prints the sample page (or a PNG given as the argument)
# through what the package has so far and shows where the outputs are.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
sh scripts/install-deps.sh
sh scripts/configure.sh release
cmake --build build/release -- -j"$(nproc)" spooldump >/dev/null
out="$top/build/demo"
mkdir -p "$out"
bin="$top/build/release/bin"
echo "== the sample page as the driver spools it (spool record stream)"
"$bin/spooldump" sample "$out/sample.spl"
echo "== its records"
"$bin/spooldump" list "$out/sample.spl"
"$bin/spooldump" unpack "$out/sample.spl" "$out/sample-bands.png" --step 4
echo "outputs in $out: sample.spl (spool record stream), sample-bands.png (its bands reassembled)"
