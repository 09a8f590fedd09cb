#!/bin/sh
# The put-back of what a test program left in its Wine prefix
# (cmake/put-back.sh), with a stand-in for Wine that writes down what it was
# asked: a journal whose shell still runs is left alone, one whose shell is
# gone is put back last note first, also while a live process has the id
# the gone shell had.
set -u
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
holder=
finish() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 1' INT TERM

WINEPREFIX=$work/prefix
wine=$work/wine
cat >"$wine" <<EOF
#!/bin/sh
echo "\$*" >>"$work/asked"
EOF
chmod +x "$wine"
. "$top/cmake/put-back.sh"
tab=$(printf '\t')
failures=0
check() {
  if [ "$2" != "$3" ]; then
    printf '%s:\n  got:  %s\n  want: %s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}
asked() { cat "$work/asked" 2>/dev/null | tr '\n' '|'; }

# A shell that still runs: its journal opened, one note, then it waits.
mkfifo "$work/hold"
(
  journal_open
  printf 'Control Panel\\Desktop%sLogPixels%s-\n' "$tab" "$tab" >"$journal/00000010-000001.txt"
  echo "$journal" >"$work/live"
  read -r _ <"$work/hold"
) &
holder=$!
tries=0
while [ ! -s "$work/live" ] && [ $tries -lt 200 ]; do sleep 0.05; tries=$((tries + 1)); done
live=$(cat "$work/live")

# A shell that is gone, killed before it could put back: its journal
# renamed to carry the live shell's id, as a reused id would.
cat >"$work/gone.sh" <<'EOF'
. "$top/cmake/put-back.sh"
journal_open
printf 'Control Panel\\Desktop\tLogPixels\tREG_DWORD\t96\n' >"$journal/00000020-000001.txt"
printf 'Software\\Wine\\AppDefaults\\x.exe\tVersion\t-\n' >"$journal/00000020-000002.txt"
: >"$journal/package-key"
echo "$journal" >"$work/gone"
kill -KILL $$
EOF
(top=$top work=$work WINEPREFIX=$WINEPREFIX wine=$wine sh "$work/gone.sh"; true) 2>/dev/null
gone=$(cat "$work/gone")
reused="$journals/shell.$holder.${gone##*.}"
mv "$gone" "$reused"

put_back_left >/dev/null
check "the gone shell's journal, put back last note first" "$(asked)" \
  "reg delete HKLM\\SOFTWARE\\Vantor TX6200 Multifunction /f|reg delete HKCU\\Software\\Wine\\AppDefaults\\x.exe /v Version /f|reg add HKCU\\Control Panel\\Desktop /v LogPixels /t REG_DWORD /d 96 /f|"
check "what is left of the journals" "$(cd "$journals" && ls)" "${live##*/}"
check "the live shell's note" "$(ls "$live")" "00000010-000001.txt"

# Once that shell is gone too, its journal is put back.
rm -f "$work/asked"
echo go >"$work/hold"
wait "$holder"
holder=
put_back_left >/dev/null
check "the journal of the shell that ended since" "$(asked)" "reg delete HKCU\\Control Panel\\Desktop /v LogPixels /f|"
check "what is left of the journals at the end" "$(ls "$journals")" ""

[ $failures -eq 0 ] && echo "all cases passed"
exit $failures
