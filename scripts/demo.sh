#!/bin/sh
# The main job: prints a picture (the sample page, or a PNG given as the
# argument) the whole way a Windows print job goes, on this machine:
#
#   GDI host -> rasterdrv -> colorpipe (driver side) -> spool job in the
#   stand-in spooler -> colorpipe (language-monitor side: inkcolor,
#   Halftone, rasterpack) -> the printer's command stream -> the decoder's
#   pictures of what each ink would print.
#
# The Windows programs run under Wine (x86_64 builds); the language-monitor
# side runs natively with the engines linked in.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
picture=${1:-}
if [ -n "$picture" ]; then
  picture=$(cd "$(dirname "$picture")" && pwd)/$(basename "$picture")
  [ -f "$picture" ] || { echo "demo: no such file: $1" >&2; exit 2; }
fi

sh scripts/install-deps.sh
jobs=$(nproc)
echo "== building (native tools and the Windows programs)"
sh scripts/configure.sh release
cmake --build build/release -- -j"$jobs" testpage_tool spooldump lutgen httgen lanmonhost_tool cmddecode_tool >/dev/null
sh scripts/configure.sh win64
cmake --build build/win64 -- -j"$jobs" rasterdrv colorpipe profstore gdiengine qwinspool spooladmin gdihost_tool pdgen >/dev/null

out="$top/build/demo"
rm -rf "$out"
mkdir -p "$out/data" "$out/spooldb"
rel="$top/build/release/bin"
win="$top/build/win64/bin"
export WINEPREFIX="$top/build/win64/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES=winspool.drv=n QSPOOL_DIR="Z:$out/spooldb"
wine="$top/cmake/wine-run.sh"
printer="TX6200 Demo"

now() { date +%s.%N; }
report() { awk -v what="$1" -v a="$(now)" -v b="$2" 'BEGIN { printf "   %-34s %6.1f s\n", what, a - b }'; }
zpath() { printf 'Z:%s' "$1"; }

trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT

echo "== the picture"
t=$(now)
if [ -z "$picture" ]; then
  "$rel/testpage" "$out/sample-page.png"
  picture="$out/sample-page.png"
fi
report "picture ready" "$t"

echo "== the driver's data files and the printer"
t=$(now)
"$rel/lutgen" "$out/data" >/dev/null
"$rel/httgen" "$out/data/QV28Htt.bin" >/dev/null
(cd "$out/data" && "$wine" "$win/pdgen.exe" QV28PD.dat >/dev/null)
"$wine" "$win/spooladmin.exe" reset
set --
for f in rasterdrv.dll gdiengine.dll colorpipe.dll profstore.dll; do set -- "$@" --install "$(zpath "$win/$f")"; done
"$wine" "$win/spooladmin.exe" add "$printer" --driver-file rasterdrv.dll --data-file QV28PD.dat \
  --install "$(zpath "$out/data/QV28PD.dat")" "$@" >/dev/null
report "printer set up" "$t"

echo "== printing through the graphics driver (GDI host, rasterdrv, colorpipe)"
t=$(now)
"$wine" "$win/gdihost.exe" "$printer" "$(zpath "$picture")" --doc "demo page"
job=$("$wine" "$win/spooladmin.exe" jobs "$printer" | awk 'NR == 1 { print $1 }')
"$wine" "$win/spooladmin.exe" job-bytes "$job" "$(zpath "$out/job.spl")" >/dev/null
report "spool job $job written" "$t"
"$rel/spooldump" list "$out/job.spl" | tail -1

echo "== the language-monitor side (colorpipe with inkcolor, Halftone, rasterpack)"
t=$(now)
mode=$("$rel/lanmonhost" "$out/job.spl" "$out/job.prn" --tables "$out/data")
echo "$mode"
report "command stream written" "$t"

echo "== decoding the command stream"
t=$(now)
# The host names the print mode it chose; the decoder needs it to place dots.
planes=$(echo "$mode" | sed -n 's/.*planes \([0-9]*\).*/\1/p')
res=$(echo "$mode" | sed -n 's/.*quality code \([0-9]*\).*/\1/p')
media=$(echo "$mode" | sed -n 's/.*media \([0-9]*\).*/\1/p')
paper=$(echo "$mode" | sed -n 's/.*paper \([0-9]*\).*/\1/p')
width=$(echo "$mode" | sed -n 's/.*swath width \([0-9]*\).*/\1/p')
"$rel/cmddecode" "$out/job.prn" --width "$width" --planes "$planes" --res "$res" --media "$media" \
  --paper "$paper" --png "$out/decoded"
report "decoded" "$t"

echo
echo "outputs in $out:"
echo "  $(basename "$picture") (the picture), job.spl (the spool job's record stream),"
echo "  job.prn (the printer's command stream), decoded-p1-composite.png (what the page would print),"
echo "  decoded-p1-<ink>.png (each ink's dots)"
