#!/bin/sh
# The main job: prints a picture (the sample page, or a PNG given as the
# argument) the whole way a Windows print job goes, on this machine:
#
#   GDI host -> rasterdrv -> colorpipe (driver side) -> spool job in the
#   stand-in spooler -> colorpipe (language-monitor side: inkcolor,
#   Halftone, rasterpack) -> the printer's command stream -> the decoder's
#   pictures of what each ink would print.
#
# Then the EMF road: an application-like job spooled as "NT EMF 1.008" is
# printed by the stand-in spooler through jobproc, the EMF playback
# stand-in and pageexport's sheets (pages per sheet, a poster, a watermark
# from the store) into the same print path.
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
cmake --build build/win64 -- -j"$jobs" rasterdrv colorpipe profstore gdiengine qwinspool spooladmin gdihost_tool pdgen \
  jobproc pagelayout overlay pageexport gdispool emfplay_standin emfspool >/dev/null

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
watermark=$(cd "$out/data" && "$wine" "$win/pdgen.exe" QV28PD.dat --watermark CONFIDENTIAL |
  sed -n 's/^pdgen: watermark \([0-9]*\).*/\1/p')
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

# monitor STREAM PRN: the language-monitor side on one spool record stream;
# the print mode it chose is kept for the decoder.
monitor() {
  mode=$("$rel/lanmonhost" "$1" "$2" --tables "$out/data")
  echo "$mode"
}

# pictures PRN PREFIX: the decoder's pictures PREFIX-p<N>-<ink>.png.
pictures() {
  # The host names the print mode it chose; the decoder needs it to place dots.
  planes=$(echo "$mode" | sed -n 's/.*planes \([0-9]*\).*/\1/p')
  res=$(echo "$mode" | sed -n 's/.*quality code \([0-9]*\).*/\1/p')
  media=$(echo "$mode" | sed -n 's/.*media \([0-9]*\).*/\1/p')
  paper=$(echo "$mode" | sed -n 's/.*paper \([0-9]*\).*/\1/p')
  width=$(echo "$mode" | sed -n 's/.*swath width \([0-9]*\).*/\1/p')
  "$rel/cmddecode" "$1" --width "$width" --planes "$planes" --res "$res" --media "$media" \
    --paper "$paper" --png "$2"
}

echo "== the language-monitor side (colorpipe with inkcolor, Halftone, rasterpack)"
t=$(now)
monitor "$out/job.spl" "$out/job.prn"
report "command stream written" "$t"

echo "== decoding the command stream"
t=$(now)
pictures "$out/job.prn" "$out/decoded"
report "decoded" "$t"

echo "== the EMF road (jobproc, emfplay stand-in, pageexport, then the same print path)"
t=$(now)
emfprinter="TX6200 EMF Demo"
set --
for f in rasterdrv.dll gdiengine.dll colorpipe.dll profstore.dll pagelayout.dll overlay.dll pageexport.dll \
  gdispool.dll emfplay/emfplay.dll; do
  set -- "$@" --install "$(zpath "$win/$f")"
done
"$wine" "$win/spooladmin.exe" add "$emfprinter" --driver-file rasterdrv.dll --data-file QV28PD.dat \
  --print-processor "$(zpath "$win/jobproc.dll")" --install "$(zpath "$out/data/QV28PD.dat")" "$@" >/dev/null
report "EMF printer set up" "$t"
# Wine makes no printer DC for the stand-in's printers: pageexport records
# against a screen-compatible one (doc/test-switches.md).
export QTEST_PAGEEXPORT_PAGEDC=1
t=$(now)
# Six pages: five 4-up with page borders over the watermark, and one page
# as a 2 x 2 poster (a poster is a whole job's setting, so it is a job of
# its own).
nup_job=$("$wine" "$win/emfspool.exe" submit "$emfprinter" pages=5 nup=4 border=1 "watermark=2:$watermark" | head -1 | tr -d "\r")
report "job $nup_job (5 pages, 4-up, watermark) composed and printed" "$t"
t=$(now)
poster_job=$("$wine" "$win/emfspool.exe" submit "$emfprinter" pages=1 poster=2 | head -1 | tr -d "\r")
report "job $poster_job (1 page as a 2 x 2 poster) composed and printed" "$t"
t=$(now)
sheet=0
for j in $nup_job $poster_job; do
  "$wine" "$win/spooladmin.exe" port-bytes "$j" "$(zpath "$out/emf-job$j.spl")" >/dev/null
  monitor "$out/emf-job$j.spl" "$out/emf-job$j.prn" >/dev/null
  pictures "$out/emf-job$j.prn" "$out/emf-job$j" >/dev/null
  p=1
  while [ -f "$out/emf-job$j-p$p-composite.png" ]; do
    sheet=$((sheet + 1))
    mv "$out/emf-job$j-p$p-composite.png" "$out/emf-sheet-$sheet.png"
    p=$((p + 1))
  done
  rm -f "$out"/emf-job$j-p*.png
done
report "$sheet sheets decoded" "$t"

echo
echo "outputs in $out:"
echo "  $(basename "$picture") (the picture), job.spl (the spool job's record stream),"
echo "  job.prn (the printer's command stream), decoded-p1-composite.png (what the page would print),"
echo "  decoded-p1-<ink>.png (each ink's dots)"
echo "  emf-sheet-1.png, emf-sheet-2.png (five pages 4-up with borders over the watermark),"
echo "  emf-sheet-3.png .. emf-sheet-6.png (the poster's tiles), emf-job<id>.spl/.prn (their streams)"
