#!/bin/sh
# Checks that every deliverable of a Windows tree imports only functions that
# Windows 2000 and XP have (the allowed names per system DLL are listed in
# scripts/win2000-imports/<dll>.txt, lower-case file names); that none
# carries a test switch's name (QTEST_..., narrow or wide), the name of a
# stand-in it would load in a test tree (gdiengine.dll, gdispool.dll) or a
# test seam's code (by the function names of its link map): all are compiled
# only into the trees that run tests (doc/test-switches.md); and
# that the i686 deliverables run on every processor Windows 2000/XP runs on:
# no instruction beyond the i686 baseline (none on an mm or xmm register,
# no popcnt and the like) outside the vector kernels, which their link maps
# (<tree>/maps/<file>.map) tell apart: the code of objects built from
# sources named *_sse2.cpp, *_ssse3.cpp or *_sse41.cpp (cmake/Project.cmake),
# not the inline functions they share with other objects (.text$ sections:
# the linker keeps one copy of those for every caller).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-build/win32}
list="$tree/deliverables.txt"
[ -f "$list" ] || { echo "no $list: build the tree first" >&2; exit 1; }
objdump=i686-w64-mingw32-objdump
bad=0
count=0
kernels=0

# Functions that only the trees that run tests have (doc/test-switches.md):
# the test clock's virtual time and its records of the sleeps made, the
# switches' reader, the record stream's compressor hook, langmon's parse
# stand-in.
test_seams='clk::(UseVirtualTime|SleepCount|SleptMs|SleepsOf)|qtest::Switch\(|SetCompressForTest|SetParseBufferStandIn'

# Instructions the i686 baseline lacks: any on an mm, xmm, ymm or zmm
# register, and those of later processors on general registers.
beyond='%[xyz]?mm[0-9]|(^|[ \t])(popcnt|lzcnt|tzcnt|movbe|crc32|andn|bextr|blsi|blsmsk|blsr|bzhi|pdep|pext|sarx|shlx|shrx|rorx|ldmxcsr|stmxcsr|lfence|mfence|sfence|movnti|clflush|prefetchnta|prefetcht[012]|prefetchw|fisttp[lsq]?|emms|femms)([ \t]|$)'

# One i686 deliverable's instructions beyond the baseline, each placed in
# the input section of its link map that holds it.
scan_instructions() {
  file=$1
  map="$tree/maps/$(basename "$file").map"
  if [ ! -f "$map" ]; then
    echo "$(basename "$file"): no link map $map to place its instructions: build the tree again"
    echo x >> "$tree/.imports-bad"
    return
  fi
  # Input-section records "address 0 end name object" from the map (a long
  # name stands alone on its line, its address, size and object on the
  # next), instruction records "address 1 text" from the disassembly; sorted
  # by address, each instruction follows the section that holds it. The
  # exception tables and constructor lists that share the code's section
  # are data the disassembler reads as code.
  report=$( {
    awk '
      function dec(h,   i, v) { h = tolower(h); sub(/^0x/, "", h); v = 0
        for (i = 1; i <= length(h); i++) v = v * 16 + index("0123456789abcdef", substr(h, i, 1)) - 1
        return v }
      function emit(name, addr, size, obj) {
        if (dec(size) > 0) printf "%.0f 0 %.0f %s %s\n", dec(addr), dec(addr) + dec(size), name, obj }
      /^Linker script and memory map/ { body = 1; next }
      !body { next }
      /^ \.[^ ]*$/ { pending = $1; next }
      pending != "" && /^ +0x[0-9a-f]+ +0x[0-9a-f]+ / { emit(pending, $1, $2, $3); pending = ""; next }
      { pending = "" }
      /^ \.[^ ]* +0x[0-9a-f]+ +0x[0-9a-f]+ / { emit($1, $2, $3, $4) }
    ' "$map"
    $objdump -d --no-show-raw-insn "$file" | grep -E "^ *[0-9a-f]+:" | grep -E "$beyond" | awk '
      function dec(h,   i, v) { h = tolower(h); v = 0
        for (i = 1; i <= length(h); i++) v = v * 16 + index("0123456789abcdef", substr(h, i, 1)) - 1
        return v }
      { a = $1; sub(/:$/, "", a); t = $0; sub(/^[^:]*:[ \t]*/, "", t); gsub(/[ \t]+/, " ", t)
        printf "%.0f 1 %s\n", dec(a), t }'
  } | sort -k1,1n -k2,2n | awk -v dll="$(basename "$file")" '
      $2 == 0 { end = $3; name = $4; obj = $5
                code = name ~ /^\.(text|init|fini|gnu\.linkonce\.t)/
                kernel = name !~ /\$/ && obj ~ /_(sse2|ssse3|sse41)\.cpp\.obj\)?$/
                if (code && kernel) kernels = 1
                next }
      { t = $0; sub(/^[^ ]+ 1 /, "", t)
        if ($1 < end && !code) next
        if ($1 < end && kernel) { inside++; next }
        where = $1 < end ? name " of " obj : "no section of the map"
        if (!(where in count)) { order[++n] = where; first[where] = sprintf("%x", $1) ": " t }
        count[where]++ }
      END {
        for (i = 1; i <= n; i++)
          printf "%s: %d instruction(s) beyond the i686 baseline outside the vector kernels in %s, first at %s\n",
                 dll, count[order[i]], order[i], first[order[i]]
        if (kernels) print "kernels " inside
      }' )
  if printf '%s\n' "$report" | grep -q '^kernels '; then kernels=$((kernels + 1)); fi
  if printf '%s\n' "$report" | grep -qv '^kernels \|^$'; then
    printf '%s\n' "$report" | grep -v '^kernels '
    echo x >> "$tree/.imports-bad"
  fi
}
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
  # The test seams' code (doc/test-switches.md), by the names its link map
  # gives the functions it took in.
  map="$tree/maps/$(basename "$file").map"
  if [ -f "$map" ]; then
    seams=$(grep -oE "$test_seams" "$map" | sort -u | tr '\n' ' ')
    if [ -n "$seams" ]; then
      echo "$(basename "$file"): holds test seams' code: $seams"
      echo x >> "$tree/.imports-bad"
    fi
  fi
  case $($objdump -f "$file") in
    *pei-i386*) scan_instructions "$file" ;;
  esac
done < "$list"
if [ -f "$tree/.imports-bad" ]; then
  rm -f "$tree/.imports-bad"
  exit 1
fi
echo "$count deliverable(s) import only Windows 2000/XP functions, carry no test switch, stand-in name or test seam and hold no instruction beyond the i686 baseline outside their vector kernels ($kernels with kernels)"
