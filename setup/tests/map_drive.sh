#!/bin/sh
# Maps drive D: of the set-up tests' Wine prefix to a folder of the build
# (the tests lay the media out below it as D:\Finch).
#   sh map_drive.sh <prefix> <folder> <wine-run.sh>
set -eu
prefix=$1
folder=$2
# A prefix made now, so that Wine's own drives are there beside D:.
[ -e "$prefix/dosdevices/c:" ] || WINEPREFIX=$prefix sh "$3" cmd.exe /c exit >/dev/null 2>&1 </dev/null
mkdir -p "$folder"
ln -sfn "$folder" "$prefix/dosdevices/d:"
