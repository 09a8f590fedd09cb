#!/bin/sh
# The main job's answer to pictures it cannot print, given before anything is
# built or printed: each case's message and exit status. The script runs
# from a copy in a folder of its own, where nothing beyond the picture check
# can run (there is no install step beside it): a case the check let through
# fails at once instead of printing. A second copy, whose install step does
# nothing and whose X server step stops the run, shows which file a picture
# the check took is printed through.
set -eu
demo=$(cd "$(dirname "$0")/.." && pwd)/demo.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/checkout/scripts" "$work/user/pictures" "$work/elsewhere"
cp "$demo" "$work/checkout/scripts/demo.sh"
# The stopping copy: its X server step, reached once the picture's link is
# made, names what build/demo/picture.png leads to and reads it, and stops.
mkdir -p "$work/stopping/scripts"
cp "$demo" "$work/stopping/scripts/demo.sh"
: >"$work/stopping/scripts/step.sh"
: >"$work/stopping/scripts/install-deps.sh"
cat >"$work/stopping/scripts/xvfb.sh" <<'STOP'
echo "prints $(readlink "$out/picture.png")"
cmp -s "$out/picture.png" "$source" && echo "reads the picture"
exit 0
STOP
# The first bytes of each kind of file.
printf '\377\330\377\340\000\020JFIF\000' >"$work/user/pictures/photo.jpg"
cp "$work/user/pictures/photo.jpg" "$work/user/pictures/photo.png"
printf 'GIF89a\001\000\001\000' >"$work/user/pictures/anim.png"
printf 'not a picture\n' >"$work/user/pictures/notes.png"
# A folder and files whose names have letters beyond ASCII (UTF-8).
accented="$work/user/Fotos de l'été"
mkdir -p "$accented"
cp "$work/user/pictures/photo.jpg" "$accented/château.png"
printf '\211PNG\r\n\032\n\000\000\000\015IHDR' >"$accented/Ça va.png"

failures=0
# expect DIR STATUS MESSAGE ARG...: the demo run in DIR with ARG... ends with
# STATUS and its error output is MESSAGE.
expect() {
  dir=$1 status=$2 message=$3
  shift 3
  got=0
  (cd "$work/$dir" && sh "$work/checkout/scripts/demo.sh" "$@") >"$work/out" 2>"$work/err" </dev/null || got=$?
  if [ "$got" != "$status" ] || [ "$(cat "$work/err")" != "$message" ]; then
    echo "FAILED: demo.sh $* (in $dir): status $got, expected $status"
    echo "  error output: $(cat "$work/err")"
    echo "  expected:     $message"
    failures=$((failures + 1))
  fi
}
# expect_printed DIR ARG TARGET: the stopping copy run in DIR with ARG gets
# to its X server step with build/demo/picture.png a link to TARGET, which
# it reads, and nothing on its error output.
expect_printed() {
  dir=$1 arg=$2 target=$3
  got=0
  (cd "$work/$dir" && sh "$work/stopping/scripts/demo.sh" "$arg") >"$work/out" 2>"$work/err" </dev/null || got=$?
  wanted=$(printf 'prints %s\nreads the picture' "$target")
  if [ "$got" != 0 ] || [ "$(cat "$work/out")" != "$wanted" ] || [ -s "$work/err" ]; then
    echo "FAILED: demo.sh $arg (in $dir, stopped before printing): status $got"
    echo "  output:       $(cat "$work/out") $(cat "$work/err")"
    echo "  expected:     $wanted"
    failures=$((failures + 1))
  fi
}

# dir   status  message (demo.sh's arguments follow)
expect user 2 "demo: pictures/photo.jpg is a JPEG picture, not a PNG: give a PNG picture" pictures/photo.jpg
expect user/pictures 2 "demo: photo.png is a JPEG picture, not a PNG: give a PNG picture" photo.png
expect user/pictures 2 "demo: ../pictures/anim.png is a GIF picture, not a PNG: give a PNG picture" ../pictures/anim.png
expect user 2 "demo: $work/user/pictures/notes.png is not a PNG picture: give a PNG picture" \
  "$work/user/pictures/notes.png"
expect elsewhere 2 "demo: no such file: pictures/photo.png" pictures/photo.png
expect user 2 "demo: not a file: pictures" pictures
expect user 2 "usage: sh scripts/demo.sh [picture.png]" pictures/photo.png pictures/notes.png
# Paths with letters beyond ASCII: refused with the path as given, or
# printed through a link to the picture itself.
expect user 2 "demo: Fotos de l'été/château.png is a JPEG picture, not a PNG: give a PNG picture" \
  "Fotos de l'été/château.png"
expect user 2 "demo: no such file: Fotos de l'été/Ça ne va pas.png" "Fotos de l'été/Ça ne va pas.png"
expect_printed user "Fotos de l'été/Ça va.png" "$accented/Ça va.png"
expect_printed "user/Fotos de l'été" "./Ça va.png" "$accented/Ça va.png"
[ $failures -eq 0 ] && echo "all cases passed"
exit $failures
