#!/bin/sh
# Maps drive D: of the set-up tests' Wine prefix to a folder of the build
# (the tests lay the media out below it as D:\Finch).
#   WINEPREFIX=<prefix> sh map_drive.sh <folder> <wine-run.sh>
set -eu
prefix=$WINEPREFIX
folder=$1
# A prefix made now, so that Wine's own drives are there beside D:. Its
# making ends within the test's time limit (Q_TEST_TIMEOUT, less a margin
# for the ending), the prefix's Wine server and its processes with it, and
# the line says so: CTest's own limit would end only this shell.
if [ ! -e "$prefix/dosdevices/c:" ]; then
  limit=${Q_TEST_TIMEOUT:-600}
  margin=30
  [ "$limit" -le 60 ] && margin=$((limit / 4))
  status=0
  timeout -s KILL $((limit - margin)) sh "$2" cmd.exe /c exit >/dev/null 2>&1 </dev/null || status=$?
  if [ $status -eq 137 ]; then
    /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
    echo "map_drive.sh: making the prefix $prefix did not end within its time limit ($limit s); ended at" \
         "$(date -u '+%Y-%m-%d %H:%M:%S UTC'), its Wine server with it."
    exit 1
  fi
  [ $status -eq 0 ] || exit $status
fi
mkdir -p "$folder"
ln -sfn "$folder" "$prefix/dosdevices/d:"
