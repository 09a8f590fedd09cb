#!/bin/sh
# Checks that every deliverable of a Windows tree imports only functions that
# Windows 2000 and XP have (the allowed names per system DLL are listed in
# scripts/win2000-imports/<dll>.txt, lower-case file names), and that none
# carries a test switch's name (QTEST_..., narrow or wide) or the name of a
# stand-in it would load in a test tree (gdiengine.dll, gdispool.dll): both
# are compiled only into the trees that run tests (doc/test-switches.md).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-build/win32}
list="$tree/deliverables.txt"
[ -f "$list" ] || { echo "no $list: build the tree first" >&2; exit 1; }
objdump=i686-w64-mingw32-objdump
bad=0
count=0
while IFS= read -r file; do
  [ -n "$file" ] || continue
  count=$((count + 1))
  # "DLL Name: X" opens each import block; the lines after it name functions.
  $objdump -p "$file" | awk '
    /DLL Name:/ { dll = tolower($3); next }
    dll != "" && /^\t[0-9a-f]+[ \t]+[0-9]+[ \t]+[A-Za-z_]/ { print dll, $3; next }
    /^$/ { dll = ""; next }
  ' | sort -u | while read -r dll fn; do
    allowed="$top/scripts/win2000-imports/$dll.txt"
    if [ ! -f "$allowed" ]; then
      echo "$(basename "$file"): imports from $dll, which is not a known Windows 2000 DLL"
      echo x >> "$tree/.imports-bad"
    elif ! grep -qx "$fn" "$allowed"; then
      echo "$(basename "$file"): $dll!$fn is not in Windows 2000/XP's list"
      echo x >> "$tree/.imports-bad"
    fi
  done
  text=$({ strings -a "$file"; strings -a -e l "$file"; })
  switches=$(printf '%s\n' "$text" | grep -o 'QTEST_[A-Z0-9_]*' | sort -u | tr '\n' ' ')
  if [ -n "$switches" ]; then
    echo "$(basename "$file"): carries test switch names: $switches"
    echo x >> "$tree/.imports-bad"
  fi
  # By the names' stems: the compiler may store a short wide literal in
  # overlapping pieces ("gdiengin", "ine.dll").
  standins=$(printf '%s\n' "$text" | grep -io 'gdiengin[a-z0-9.]*\|gdispool[a-z0-9.]*' | sort -u | tr '\n' ' ')
  if [ -n "$standins" ]; then
    echo "$(basename "$file"): carries stand-in names: $standins"
    echo x >> "$tree/.imports-bad"
  fi
done < "$list"
if [ -f "$tree/.imports-bad" ]; then
  rm -f "$tree/.imports-bad"
  exit 1
fi
echo "$count deliverable(s) import only Windows 2000/XP functions and carry no test switch or stand-in name"
