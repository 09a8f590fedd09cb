#!/bin/sh
# The main job: prints a picture (the sample page, or a PNG given as the
# argument) the whole way a Windows print job goes, on this machine:
#
#   GDI host -> rasterdrv -> colorpipe (driver side) -> spool job in the
#   stand-in spooler -> the despooling host -> langmon -> colorpipe
#   (language-monitor side: inkcolor, Halftone, rasterpack) -> the USB port
#   monitor's stand-in -> the printer simulator's pipe -> the simulator,
#   which decodes what it receives into the page's pictures.
#
# The decoded page is compared with the picture on a coarse grid, and a
# summary gives pages, bytes, dots per ink and the time of each stage.
#
# Then the EMF road: an application-like job spooled as "NT EMF 1.008" is
# printed by the stand-in spooler through jobproc, the EMF playback
# stand-in and pageexport's sheets (pages per sheet, a poster, a watermark
# from the store) into the same print path; its language-monitor side is
# played by lanmonhost (the despooling host sends only RAW jobs to the
# monitor until the print processor runs under it).
#
# The Windows programs run under Wine (x86_64 builds), under an X server of
# their own when none is given (langmon's dialogs and the job status window
# are windows).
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
cmake --build build/release -- -j"$jobs" testpage_tool spooldump lutgen httgen lanmonhost_tool cmddecode_tool \
  patterngen emfmarks >/dev/null
sh scripts/configure.sh win64
cmake --build build/win64 -- -j"$jobs" rasterdrv colorpipe profstore gdiengine qwinspool spooladmin gdihost_tool pdgen \
  jobproc pagelayout overlay pageexport gdispool emfplay_standin emfspool \
  inkcolor Halftone rasterpack langmon spoolhost printersim jobwatch Lingua >/dev/null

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

cleanup() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
. "$top/scripts/xvfb.sh"

echo "== the picture"
t=$(now)
if [ -z "$picture" ]; then
  "$rel/testpage" "$out/sample-page.png"
  picture="$out/sample-page.png"
fi
report "picture ready" "$t"

echo "== the driver's data files, the printer on USB001 with langmon, the device"
t=$(now)
"$rel/lutgen" "$out/data" >/dev/null
"$rel/httgen" "$out/data/QV28Htt.bin" >/dev/null
mkdir -p "$out/patterns"
"$rel/patterngen" "$out/patterns" >/dev/null
watermark=$(cd "$out/data" && "$wine" "$win/pdgen.exe" QV28PD.dat --watermark CONFIDENTIAL |
  sed -n 's/^pdgen: watermark \([0-9]*\).*/\1/p')
"$wine" "$win/spooladmin.exe" reset
"$wine" "$win/spooladmin.exe" remove-devices >/dev/null 2>&1 || true
set --
for f in rasterdrv.dll gdiengine.dll colorpipe.dll profstore.dll inkcolor.dll Halftone.dll rasterpack.dll \
  jobwatch.exe winspool.drv Lingua.dll; do
  set -- "$@" --install "$(zpath "$win/$f")"
done
for f in "$out/data/QV28PD.dat" "$out/data/QV28Crx.lut" "$out/data/QV28Crn.lut" "$out/data/QV28Htt.bin" \
  "$out"/patterns/*; do
  set -- "$@" --install "$(zpath "$f")"
done
"$wine" "$win/spooladmin.exe" add "$printer" --port USB001 --monitor langmon --driver-file rasterdrv.dll \
  --data-file QV28PD.dat --no-keep "$@" >/dev/null
# The monitor lives in the system folder, where the spooler loads it from.
cp "$win/langmon.dll" "$WINEPREFIX/drive_c/windows/system32/langmon.dll"
"$wine" "$win/spooladmin.exe" device tx6200 --port 1 --link '\\.\pipe\tx6200' >/dev/null
report "printer set up" "$t"

echo "== printing through the graphics driver (GDI host, rasterdrv, colorpipe)"
t=$(now)
printed=$("$wine" "$win/gdihost.exe" "$printer" "$(zpath "$picture")" --doc "demo page" | tr -d '\r')
echo "$printed"
area=$(echo "$printed" | sed -n 's/.*: \([0-9]*\) x \([0-9]*\) dots at.*/\1x\2/p')
job=$("$wine" "$win/spooladmin.exe" jobs "$printer" | awk 'NR == 1 { print $1 }')
"$wine" "$win/spooladmin.exe" job-bytes "$job" "$(zpath "$out/job.spl")" >/dev/null
t_driver=$(awk -v a="$(now)" -v b="$t" 'BEGIN { printf "%.1f", a - b }')
report "spool job $job written" "$t"
"$rel/spooldump" list "$out/job.spl" | tail -1

# The command stream does not tell print modes of one resolution class
# apart (ESC 'a' gives the class): the simulator is told the resolution
# code that colorpipe's language-monitor side chooses for the job's settings.
lmmode=$("$rel/lanmonhost" "$out/job.spl" "$out/lanmonhost.prn" --tables "$out/data")
rescode=$(echo "$lmmode" | sed -n 's/.*quality code \([0-9]*\).*/\1/p')
rm -f "$out/lanmonhost.prn"
echo "set res $rescode" >"$out/printer.txt"

printf '%s\n' '== the printer simulator on \\.\pipe\tx6200'
mkdir -p "$out/printer"
"$wine" "$win/printersim.exe" --pipe tx6200 --device tx6200 --out "$(zpath "$out/printer")" \
  --script "$(zpath "$out/printer.txt")" >"$out/printersim.txt" 2>&1 &
sim=$!
until grep -q serving "$out/printersim.txt" 2>/dev/null; do
  kill -0 "$sim" 2>/dev/null || { cat "$out/printersim.txt" >&2; exit 1; }
  sleep 0.2
done

echo "== despooling (langmon, colorpipe with inkcolor, Halftone, rasterpack, the USB port, the simulator)"
t=$(now)
"$wine" "$win/spoolhost.exe" --idle-ms 1500 --call-log "$(zpath "$out/calls.txt")" \
  --times "$(zpath "$out/times.txt")" --debug-log "$(zpath "$out/debug.txt")"
report "job despooled and printed" "$t"
"$wine" "$win/printersim.exe" --send tx6200 quit >/dev/null 2>&1 || true
wait "$sim" || true
grep -q "EndDocPort(USB001) -> 1" "$out/calls.txt" || { echo "demo: the job did not print:" >&2; cat "$out/calls.txt" >&2; exit 1; }
cp "$out/printer/page-1-composite.png" "$out/decoded-p1-composite.png"

echo "== the decoded page beside the picture (coarse grid)"
t=$(now)
mode=$(sed -n '1s/.*; mode planes \([0-9]*\) res \([0-9]*\) media \([0-9]*\) paper \([0-9]*\) width \([0-9]*\) align-d \([0-9]*\).*/--planes \1 --res \2 --media \3 --paper \4 --width \5 --align-d \6/p' "$out/printer/pages.txt" | tr -d '\r')
# shellcheck disable=SC2086
compared=$("$rel/cmddecode" "$out/printer/print.bin" $mode --compare "$picture" --area "$area" \
  2>"$out/decode-errors.txt" | grep "grid comparison" || true)
echo "$compared"
if [ -s "$out/decode-errors.txt" ]; then
  echo "demo: the printer's data does not decode cleanly:" >&2
  head -3 "$out/decode-errors.txt" >&2
  exit 1
fi
case "$compared" in
  *passed) ;;
  *) echo "demo: the decoded page does not follow the picture" >&2; exit 1 ;;
esac
report "compared" "$t"

echo
echo "summary:"
tr -d '\r' <"$out/printer/pages.txt" | awk '
  { sub(/;.*/, "")
    if ($5 == "dropped") { print "  page " $2 ": dropped (" $6 ")"; next }
    pages++; line = "  page " $2 " (" $3 " bytes of print data):"
    for (i = 5; i < NF; i += 2) line = line " " $i " " $(i + 1); print line " dots" }
  END { print "  pages printed: " pages }'
printf '  bytes: spool job %s, received by the printer %s (print data %s)\n' "$(wc -c <"$out/job.spl")" \
  "$(wc -c <"$out/printer/received.bin")" "$(wc -c <"$out/printer/print.bin")"
echo "  time per stage:"
printf '    %-52s %6s s\n' "GDI host, rasterdrv, colorpipe (spool job written)" "$t_driver"
tr -d '\r' <"$out/times.txt" | awk '{ gsub(/,/, ""); printf "    %-52s %6.1f s\n", "StartDocPort (langmon: job start, device checks)", $4 / 1000
  printf "    %-52s %6.1f s\n", "WritePort (colorpipe, engines, USB port, simulator)", $7 / 1000
  printf "    %-52s %6.1f s\n", "EndDocPort (the end of the document, its 8 s wait)", $10 / 1000 }'

# monitor STREAM PRN: the language-monitor side on one spool record stream
# (lanmonhost); the print mode it chose is kept for the decoder.
monitor() {
  mode=$("$rel/lanmonhost" "$1" "$2" --tables "$out/data")
  echo "$mode"
}

# pictures PRN PREFIX: the decoder's pictures PREFIX-p<N>-<ink>.png.
pictures() {
  planes=$(echo "$mode" | sed -n 's/.*planes \([0-9]*\).*/\1/p')
  res=$(echo "$mode" | sed -n 's/.*quality code \([0-9]*\).*/\1/p')
  media=$(echo "$mode" | sed -n 's/.*media \([0-9]*\).*/\1/p')
  paper=$(echo "$mode" | sed -n 's/.*paper \([0-9]*\).*/\1/p')
  width=$(echo "$mode" | sed -n 's/.*swath width \([0-9]*\).*/\1/p')
  "$rel/cmddecode" "$1" --width "$width" --planes "$planes" --res "$res" --media "$media" \
    --paper "$paper" --png "$2"
}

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
# Seven pages: five 4-up with page borders over the watermark, the paper
# changing from A4 to A5 after the third, one page as a 2 x 2 poster (a
# poster is a whole job's setting, so it is a job of its own) and one page
# on its own, both over the same watermark.
nup_job=$("$wine" "$win/emfspool.exe" submit "$emfprinter" pages=5 nup=4 border=1 paper=9,9,9,11 \
  "watermark=2:$watermark" | head -1 | tr -d "\r")
report "job $nup_job (5 pages, 4-up, paper change, watermark) composed and printed" "$t"
t=$(now)
poster_job=$("$wine" "$win/emfspool.exe" submit "$emfprinter" pages=1 poster=2 "watermark=2:$watermark" | head -1 | tr -d "\r")
report "job $poster_job (1 page as a 2 x 2 poster) composed and printed" "$t"
t=$(now)
single_job=$("$wine" "$win/emfspool.exe" submit "$emfprinter" pages=1 "watermark=2:$watermark" | head -1 | tr -d "\r")
report "job $single_job (1 page) composed and printed" "$t"
t=$(now)
sheet=0
for j in $nup_job $poster_job $single_job; do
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
# Each page carries its number as a mark of squares: the 4-up job's two
# sheets (one per paper) must show pages 1 to 3 and 4 to 5, each once.
marks=$("$rel/emfmarks" "$out/emf-sheet-1.png" "$out/emf-sheet-2.png" | sed 's/^.*emf-sheet-\([0-9]*\)\.png:/sheet \1:/' |
  tr '\n' ';')
echo "   pages found on the 4-up job's sheets: $marks"
[ "$marks" = "sheet 1: 1 2 3;sheet 2: 4 5;" ] || { echo "demo: the 4-up job's sheets do not show each page once" >&2; exit 1; }

echo
echo "outputs in $out:"
echo "  $(basename "$picture") (the picture), job.spl (the spool job's record stream),"
echo "  printer/received.bin (what the printer received), printer/print.bin (its print data),"
echo "  decoded-p1-composite.png (what the page printed, as the simulator decoded it),"
echo "  printer/page-1-<ink>.png (each ink's dots), printer/pages.txt, printer/log.txt,"
echo "  calls.txt (the monitor's calls), times.txt, debug.txt (debug lines of the despooling host)"
echo "  emf-sheet-1.png, emf-sheet-2.png (five pages 4-up with borders over the watermark, A4 then A5),"
echo "  emf-sheet-3.png .. emf-sheet-6.png (the poster's tiles), emf-sheet-7.png (a page on its own),"
echo "  emf-job<id>.spl/.prn (their streams)"
