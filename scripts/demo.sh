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
# Then the EMF road: application-like jobs spooled as "NT EMF 1.008" are
# printed by the stand-in spooler through jobproc, the EMF playback
# stand-in and pageexport's sheets (pages per sheet, a poster, a watermark
# from the store) into the same print path; their language-monitor side is
# played by lanmonhost (the despooling host sends only RAW jobs to the
# monitor until the print processor runs under it). The EMF road runs beside
# the main job's despooling (its lines show after the comparison), and the
# comparison as soon as the printer has the whole job, while the despooling
# host waits out langmon's 8 s pause at the end of the document.
#
# The Windows programs run under Wine (x86_64 builds) in the demo's own
# prefix (build/demo/wineprefix, kept from run to run; the tests never use
# it), under an X server of their own when none is given (langmon's dialogs
# and the job status window are windows). Each stage prints a line with its
# time as it ends.
set -eu
[ $# -le 1 ] || { echo "usage: sh scripts/demo.sh [picture.png]" >&2; exit 2; }
top=$(cd "$(dirname "$0")/.." && pwd)
# The picture's path is the user's, read where the user is.
picture=${1:-}
if [ -n "$picture" ]; then
  [ -e "$picture" ] || { echo "demo: no such file: $1" >&2; exit 2; }
  [ -f "$picture" ] || { echo "demo: not a file: $1" >&2; exit 2; }
  [ -r "$picture" ] || { echo "demo: cannot read $1" >&2; exit 2; }
  picture=$(readlink -f -- "$picture")
  # Only a PNG is compared with the printed page: anything else is refused
  # before it is printed, by what its first bytes say it is.
  case "$(od -An -tx1 -N8 -- "$picture" | tr -d ' \n')" in
    89504e470d0a1a0a) ;;
    ffd8ff*) echo "demo: $1 is a JPEG picture, not a PNG: give a PNG picture" >&2; exit 2 ;;
    424d*) echo "demo: $1 is a BMP picture, not a PNG: give a PNG picture" >&2; exit 2 ;;
    47494638*) echo "demo: $1 is a GIF picture, not a PNG: give a PNG picture" >&2; exit 2 ;;
    *) echo "demo: $1 is not a PNG picture: give a PNG picture" >&2; exit 2 ;;
  esac
fi
cd "$top"

now() { date +%s.%N; }
since() { awk -v a="$(now)" -v b="$1" 'BEGIN { printf "%.1f", a - b }'; }
report() { printf '   %-44s %6s s\n' "$1" "$(since "$2")"; }
zpath() { printf 'Z:%s' "$1"; }
started=$(now)

. "$top/scripts/step.sh"

sh scripts/install-deps.sh
jobs=$(nproc)
out="$top/build/demo"
prefix="$out/wineprefix"
mkdir -p "$out"
rel="$top/build/release/bin"
win="$top/build/win64/bin"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES=winspool.drv=n QSPOOL_DIR="Z:$out/spooldb"
wine="$top/cmake/wine-run.sh"
printer="TX6200 Demo"

# stop_tree PID: ends a process and, below it, all it started (the EMF road
# runs its decoders below it), the process stopped while its children are
# listed so that it starts no more; prints the ids it ended.
stop_tree() {
  kill -STOP "$1" 2>/dev/null || return 0
  set -- "$1" $(pgrep -P "$1" || true)
  kill -TERM "$1" 2>/dev/null || true
  kill -CONT "$1" 2>/dev/null || true
  echo "$1"
  shift
  for child; do stop_tree "$child"; done
}
winestart= sim= host= emf= pictured= given= given_as=
cleanup() {
  stopped=
  for p in $host $sim $emf $winestart $pictured; do stopped="$stopped $(stop_tree "$p")"; done
  WINEPREFIX="$prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
  # Nothing the demo started outlives it: the server, its own children and
  # the rest watched until gone (5 s at most).
  WINEPREFIX="$prefix" /usr/lib/wine/wineserver -w 2>/dev/null || true
  for p in $host $sim $emf $winestart $pictured; do wait "$p" 2>/dev/null || true; done
  tries=0
  for p in $stopped; do
    while kill -0 "$p" 2>/dev/null && [ $tries -lt 50 ]; do sleep 0.1; tries=$((tries + 1)); done
  done
  [ -n "$given" ] && rm -f "$given"
  if [ -n "${xvfb:-}" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
}
trap cleanup EXIT

# A given picture is printed through build/demo/picture.png, a link to it:
# the Windows programs read a path Wine takes in any locale (it reads a
# path's letters beyond ASCII in the Unix locale's encoding). A picture among
# the last run's outputs, which go now, is kept aside and moved there.
source=$picture
if [ -n "$picture" ]; then
  case "$source" in
    "$(readlink -f "$out")"/wineprefix/*) ;;
    "$(readlink -f "$out")"/*)
      given=$(mktemp "$top/build/demo-picture.XXXXXX")
      cp "$source" "$given" ;;
  esac
  picture="$out/picture.png"
fi
# Everything of the last run goes but the prefix.
find "$out" -mindepth 1 -maxdepth 1 ! -name wineprefix ! -name wineprefix.lock -exec rm -rf {} +
if [ -n "$given" ]; then
  mv "$given" "$picture"
  given=
  given_as="a copy of $source, one of the last run's outputs"
elif [ -n "$source" ]; then
  ln -s "$source" "$picture"
  given_as="a link to $source"
fi
mkdir -p "$out/data" "$out/spooldb" "$out/patterns" "$out/printer"
. "$top/scripts/xvfb.sh"

# Wine's start goes on while the programs are built and the native steps
# make the picture and the data files. The first run makes the prefix
# through the Wine runner (with the settings every program of the trees
# needs); later runs start the server and Wine's boot alone: the runner's
# wait for the RPC service (3 s) is for programs the demo does not run (COM
# starts the service if one ever needs it).
if [ -f "$prefix/system.reg" ]; then
  (/usr/lib/wine/wineserver -p && WINEDLLOVERRIDES="mscoree,mshtml=" /usr/lib/wine/wine64 wineboot -i) \
    </dev/null >"$out/wine-start.txt" 2>&1 &
else
  "$wine" cmd /c exit </dev/null >"$out/wine-start.txt" 2>&1 &
fi
winestart=$!

echo "== building (native tools and the Windows programs)"
t=$(now)
step "configuring the release tree" sh scripts/configure.sh release
step "building the native tools" cmake --build build/release -- -j"$jobs" testpage_tool spooldump lutgen httgen \
  lanmonhost_tool cmddecode_tool patterngen emfmarks
step "configuring the win64 tree" sh scripts/configure.sh win64
step "building the Windows programs" cmake --build build/win64 -- -j"$jobs" rasterdrv colorpipe profstore gdiengine \
  qwinspool spooladmin gdihost_tool pdgen jobproc pagelayout overlay pageexport gdispool emfplay_standin emfspool \
  inkcolor Halftone rasterpack langmon spoolhost printersim jobwatch Lingua
report "built" "$t"

# The sample page is made beside the printer's set-up, which does not need it.
t_picture=$(now)
if [ -z "$picture" ]; then
  picture="$out/sample-page.png"
  "$rel/testpage" "$picture" >"$out/testpage.txt" 2>&1 &
  pictured=$!
fi

echo "== the driver's data files, the printer on USB001 with langmon, the device"
t=$(now)
"$rel/lutgen" "$out/data" >/dev/null
"$rel/httgen" "$out/data/QV28Htt.bin" >/dev/null
"$rel/patterngen" "$out/patterns" >/dev/null
wait "$winestart" || { echo "demo: Wine did not start:" >&2; cat "$out/wine-start.txt" >&2; exit 1; }
winestart=
"$wine" "$win/spooladmin.exe" reset >/dev/null
watermark=$(cd "$out/data" && "$wine" "$win/pdgen.exe" QV28PD.dat --watermark CONFIDENTIAL |
  sed -n 's/^pdgen: watermark \([0-9]*\).*/\1/p')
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

echo "== the picture"
if [ -n "$pictured" ]; then
  wait "$pictured" || { echo "demo: the sample page was not made:" >&2; cat "$out/testpage.txt" >&2; exit 1; }
  pictured=
  cat "$out/testpage.txt"
  report "picture ready" "$t_picture"
else
  echo "   $source (given)"
fi

# The EMF road's jobs, one a line: what the job is, then emfspool's
# description of it (a poster is a whole job's setting, so it is a job of
# its own). Their sheets are numbered in this order: the 4-up job's two
# (A4, then A5 after the paper change) come first.
emf_jobs="5 pages 4-up with page borders over the watermark, A4 then A5|pages=5 nup=4 border=1 paper=9,9,9,11 watermark=2:$watermark
1 page as a 2 x 2 poster over the watermark|pages=1 poster=2 watermark=2:$watermark
1 page on its own over the watermark|pages=1 watermark=2:$watermark"

# sheets SPL PRN PREFIX: the language-monitor side on one EMF job's stream
# (lanmonhost), then the decoder's composite pictures PREFIX-p<N>-composite.png
# in the print mode lanmonhost chose, each page on its paper.
sheets() {
  mode=$("$rel/lanmonhost" "$1" "$2" --tables "$out/data")
  planes=$(echo "$mode" | sed -n 's/.*planes \([0-9]*\).*/\1/p')
  res=$(echo "$mode" | sed -n 's/.*quality code \([0-9]*\).*/\1/p')
  media=$(echo "$mode" | sed -n 's/.*media \([0-9]*\).*/\1/p')
  paper=$(echo "$mode" | sed -n 's/.*paper \([0-9]*\).*/\1/p')
  width=$(echo "$mode" | sed -n 's/.*swath width \([0-9]*\).*/\1/p')
  page=$(echo "$mode" | sed -n 's/^page [0-9]*: \([0-9]*\) x \([0-9]*\) pixels$/\1x\2/p' | paste -sd, -)
  "$rel/cmddecode" "$2" --width "$width" --planes "$planes" --res "$res" --media "$media" \
    --paper "$paper" --page "$page" --png "$3" --composite-only
}

# The EMF road, beside the main job's despooling: its lines and the list of
# its sheets go to files that the main job shows in its turn.
emf_road() {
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
  ids= decoders= lines_ifs=$IFS
  IFS='
'
  for line in $emf_jobs; do
    IFS=$lines_ifs
    t=$(now)
    # shellcheck disable=SC2086
    id=$("$wine" "$win/emfspool.exe" submit "$emfprinter" ${line#*|} | head -1 | tr -d '\r')
    [ -n "$id" ] || { echo "demo: the EMF job (${line%%|*}) was not printed"; return 1; }
    report "job $id (${line%%|*}) composed and printed" "$t"
    ids="$ids $id"
    printf '%s %s\n' "$id" "${line%%|*}" >>"$out/emf-jobs.txt"
    # Each job's stream is decoded into its sheets while the next is composed.
    "$wine" "$win/spooladmin.exe" port-bytes "$id" "$(zpath "$out/emf-job$id.spl")" >/dev/null
    sheets "$out/emf-job$id.spl" "$out/emf-job$id.prn" "$out/emf-job$id" >"$out/emf-job$id.txt" 2>&1 &
    decoders="$decoders $!"
  done
  IFS=$lines_ifs
  t=$(now)
  for d in $decoders; do
    wait "$d" || { echo "demo: an EMF job did not decode:"; cat "$out"/emf-job*.txt; return 1; }
  done
  sheet=0
  for j in $ids; do
    p=1
    first=$((sheet + 1))
    while [ -f "$out/emf-job$j-p$p-composite.png" ]; do
      sheet=$((sheet + 1))
      mv "$out/emf-job$j-p$p-composite.png" "$out/emf-sheet-$sheet.png"
      p=$((p + 1))
    done
    sheets=emf-sheet-$first.png
    [ "$sheet" = "$first" ] || sheets="$sheets .. emf-sheet-$sheet.png"
    printf '  %s: %s (job %s)\n' "$sheets" "$(sed -n "s/^$j //p" "$out/emf-jobs.txt")" "$j" >>"$out/emf-sheets.txt"
  done
  report "$sheet sheets decoded" "$t"
  # Each page carries its number as a mark of squares: the 4-up job's two
  # sheets (one per paper) must show pages 1 to 3 and 4 to 5, each once.
  marks=$("$rel/emfmarks" "$out/emf-sheet-1.png" "$out/emf-sheet-2.png" |
    sed 's/^.*emf-sheet-\([0-9]*\)\.png:/sheet \1:/' | tr '\n' ';')
  echo "   pages found on the 4-up job's sheets: $marks"
  [ "$marks" = "sheet 1: 1 2 3;sheet 2: 4 5;" ] || { echo "demo: the 4-up job's sheets do not show each page once"; return 1; }
}
echo "== printing through the graphics driver (GDI host, rasterdrv, colorpipe)"
t=$(now)
if ! "$wine" "$win/gdihost.exe" "$printer" "$(zpath "$picture")" --doc "demo page" >"$out/gdihost.txt" \
  2>"$out/gdihost-errors.txt"; then
  echo "demo: the picture was not printed (${source:-the sample page}):" >&2
  tr -d '\r' <"$out/gdihost-errors.txt" >&2
  exit 1
fi
printed=$(tr -d '\r' <"$out/gdihost.txt")
echo "$printed"
# Read as bytes, whatever the letters of the paths in the line.
area=$(echo "$printed" | LC_ALL=C sed -n 's/.*: \([0-9]*\) x \([0-9]*\) dots at.*/\1x\2/p')
[ -n "$area" ] || { echo "demo: the GDI host did not say what it printed" >&2; exit 1; }
job=$("$wine" "$win/spooladmin.exe" jobs "$printer" | awk 'NR == 1 { print $1 }')
"$wine" "$win/spooladmin.exe" job-bytes "$job" "$(zpath "$out/job.spl")" >/dev/null
t_driver=$(since "$t")
report "spool job $job written" "$t"
# The EMF road starts beside the despooling, which mostly waits.
emf_road >"$out/emf-road.txt" 2>&1 &
emf=$!

# The command stream does not tell print modes of one resolution class
# apart (ESC 'a' gives the class): the simulator is told the resolution
# code that colorpipe's language-monitor side chooses for the job's settings.
lmmode=$("$rel/lanmonhost" "$out/job.spl" "$out/mode.prn" --tables "$out/data" --mode-only)
rescode=$(echo "$lmmode" | sed -n 's/.*quality code \([0-9]*\).*/\1/p')
echo "set res $rescode" >"$out/printer.txt"
# The simulator starts while the spool job is listed.
"$wine" "$win/printersim.exe" --pipe tx6200 --device tx6200 --out "$(zpath "$out/printer")" \
  --script "$(zpath "$out/printer.txt")" >"$out/printersim.txt" 2>&1 &
sim=$!
"$rel/spooldump" list "$out/job.spl" | tail -1

printf '%s\n' '== the printer simulator on \\.\pipe\tx6200'
until grep -q serving "$out/printersim.txt" 2>/dev/null; do
  kill -0 "$sim" 2>/dev/null || { cat "$out/printersim.txt" >&2; exit 1; }
  sleep 0.1
done

# job_stopped: one line on how the main job ended early: the monitor's call
# that failed, the port's first error (langmon's debug lines name it) and the
# printer's last page; the calls, the debug lines and the host's output stay
# in their files.
job_stopped() {
  call=$(tr -d '\r' <"$out/calls.txt" 2>/dev/null | grep -m 1 -e '-> 0' || true)
  stage=${call%%(*}
  port=$(tr -d '\r' <"$out/debug.txt" 2>/dev/null |
    sed -n 's/.*Port fail, BytesTo\(Read\|Write\) .*, error \([0-9]*\)$/\1 \2/p' | head -1)
  what=
  if [ -n "$port" ]; then
    error=${port#* }
    case $error in
      109 | 232) why="the device went away" ;;
      121 | 1460) why="the device did not answer in time" ;;
      2 | 3) why="no device at the port" ;;
      *) why="the port failed" ;;
    esac
    what="the port's $(echo "${port% *}" | tr 'RW' 'rw') failed with error $error ($why)"
  fi
  page=$(tr -d '\r' <"$out/printer/log.txt" 2>/dev/null | sed -n 's/^ *[0-9]* page \([0-9]*\) loaded.*/\1/p' | tail -1)
  where=${stage:+" in $stage"}${page:+", the printer at page $page"}
  if [ -n "$what" ]; then
    echo "demo: the job stopped$where: $what; the monitor's calls and debug lines: $out/calls.txt, debug.txt" >&2
  elif [ -n "$stage" ]; then
    error=$(echo "$call" | sed -n 's/.*-> 0, error \([0-9]*\).*/\1/p')
    first=$(tr -d '\r' <"$out/debug.txt" 2>/dev/null | grep -m 1 ' fail' || true)
    echo "demo: the job stopped$where: $stage failed (error ${error:-?})${first:+", langmon's first failure: $first"};" \
      "the monitor's calls and debug lines: $out/calls.txt, debug.txt" >&2
  else
    echo "demo: the despooling host ended before the printer had the job$where; its output: $out/spoolhost.txt" >&2
  fi
}

echo "== despooling (langmon, colorpipe with inkcolor, Halftone, rasterpack, the USB port, the simulator)"
t_despool=$(now)
"$wine" "$win/spoolhost.exe" --jobs 1 --call-log "$(zpath "$out/calls.txt")" \
  --times "$(zpath "$out/times.txt")" --debug-log "$(zpath "$out/debug.txt")" >"$out/spoolhost.txt" 2>&1 &
host=$!
# Progress as it comes: the monitor's job start, the printer's page (and a
# page it dropped: a jam, paper out, ...; langmon prints it again from its
# copy once the user has cleared the printer), the whole job in the
# printer; then langmon's EndDocPort pauses 8 s, which the next stages do
# not wait for.
log="$out/printer/log.txt"
shown= drops=0
while :; do
  if [ -z "$shown" ] && grep -q '^StartDocPort' "$out/calls.txt" 2>/dev/null; then
    report "StartDocPort (job start, device checks)" "$t_despool"
    shown=start
  fi
  if [ "$shown" = start ] && grep -q 'page 1 loaded' "$log" 2>/dev/null; then
    report "page 1 loaded by the printer" "$t_despool"
    shown=page
  fi
  dropped=$(tr -d '\r' <"$log" 2>/dev/null | sed -n 's/^ *[0-9]* page \([0-9]*\) dropped: \(.*\)/page \1 dropped by the printer (\2)/p')
  while [ "$(printf '%s' "$dropped" | grep -c .)" -gt $drops ]; do
    drops=$((drops + 1))
    report "$(printf '%s\n' "$dropped" | sed -n "${drops}p")" "$t_despool"
  done
  if grep -q 'rx job end' "$log" 2>/dev/null; then
    report "the whole job in the printer" "$t_despool"
    break
  fi
  if ! kill -0 "$host" 2>/dev/null; then
    wait "$host" || true
    host=
    job_stopped
    exit 1
  fi
  sleep 0.1
done

echo "== the decoded page beside the picture (coarse grid)"
t=$(now)
# The page of the picture is the one the printer finished (ejected): the
# last, after any it dropped. Its print mode is in its log line at the eject.
ejected=$(tr -d '\r' <"$log" | sed -n 's/^ *[0-9]* page \([0-9]*\) ejected; mode planes \([0-9]*\) res \([0-9]*\) media \([0-9]*\) paper \([0-9]*\) width \([0-9]*\) align-d \([0-9]*\).*/\1 --planes \2 --res \3 --media \4 --paper \5 --width \6 --align-d \7/p' | tail -1)
[ -n "$ejected" ] || { echo "demo: the printer finished no page (printer/log.txt)" >&2; exit 1; }
finished=${ejected%% *}
mode=${ejected#* }
# The decoder compares every page the stream holds, in the printer's order.
# shellcheck disable=SC2086
compared=$("$rel/cmddecode" "$out/printer/print.bin" $mode --compare "$picture" --area "$area" \
  2>"$out/decode-errors.txt" | grep "grid comparison" || true)
if [ -s "$out/decode-errors.txt" ]; then
  echo "demo: the printer's data does not decode cleanly:" >&2
  head -3 "$out/decode-errors.txt" >&2
  exit 1
fi
compared=$(printf '%s\n' "$compared" | sed -n "${finished}p")
[ "$finished" = 1 ] && echo "$compared" || echo "$compared (the printer's page $finished)"
case "$compared" in
  *passed) ;;
  *) echo "demo: the decoded page does not follow the picture" >&2; exit 1 ;;
esac
report "compared" "$t"

echo "== the EMF road (jobproc, emfplay stand-in, pageexport, then the same print path; beside the main job)"
emf_ok=0
wait "$emf" || emf_ok=1
emf=
cat "$out/emf-road.txt"
[ $emf_ok = 0 ] || { echo "demo: the EMF road failed" >&2; exit 1; }

echo "== the end of the main job's document (langmon's EndDocPort and its 8 s pause)"
t=$(now)
host_ok=0
wait "$host" || host_ok=1
host=
"$wine" "$win/printersim.exe" --send tx6200 quit >/dev/null 2>&1 || true
wait "$sim" || true
sim=
if [ $host_ok != 0 ] || ! grep -q "EndDocPort(USB001) -> 1" "$out/calls.txt"; then
  job_stopped
  exit 1
fi
[ -s "$out/printer/pages.txt" ] || { echo "demo: the printer recorded no page" >&2; exit 1; }
cp "$out/printer/page-$finished-composite.png" "$out/decoded-p1-composite.png"
report "waited for the despooling host" "$t"
report "job despooled and printed" "$t_despool"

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
printf '    %-52s %6s s\n' "the whole main job, building included" "$(since "$started")"

echo
echo "outputs in $out:"
if [ -n "$source" ]; then
  echo "  picture.png (the picture, $given_as),"
  echo "  job.spl (the spool job's record stream),"
else
  echo "  $(basename "$picture") (the picture), job.spl (the spool job's record stream),"
fi
echo "  printer/received.bin (what the printer received), printer/print.bin (its print data),"
if [ "$finished" = 1 ]; then
  echo "  decoded-p1-composite.png (what the page printed, as the simulator decoded it),"
else
  echo "  decoded-p1-composite.png (what the page printed, as the simulator decoded it: the printer's page $finished),"
fi
echo "  printer/page-$finished-<ink>.png (each ink's dots), printer/pages.txt, printer/log.txt,"
echo "  calls.txt (the monitor's calls), times.txt, debug.txt (debug lines of the despooling host),"
echo "  the EMF road's sheets and their jobs' streams (emf-job<id>.spl/.prn):"
cat "$out/emf-sheets.txt"
