# Sourced by wine-run.sh: the backtraces of a hung test program's threads,
# which its watchdog (wine-watchdog.sh) writes into the test's output before
# it ends the program. Needs $wine (the Wine loader).
#
#   program_threads PROGRAM SECONDS [PID] | name_frames PROGRAM

# program_threads PROGRAM SECONDS [PID]: the backtraces of the threads of the
# running PROGRAM (its path), within SECONDS, through the debugger attached
# to that process only (walking every process of the prefix takes half a
# minute on a loaded machine). The test program names its Windows process
# id (PID, hexadecimal) in the file Q_TEST_PID_FILE names
# (platform/testsupport/test_job.cpp); without it the debugger finds the
# process by its name first. What the debugger does not give in time is
# left out.
program_threads() {
  exe=$(basename "$1" | tr 'A-Z' 'a-z')
  deadline=$(($(date +%s) + $2))
  debugger() {
    left=$((deadline - $(date +%s)))
    [ $left -ge 1 ] || return 0
    timeout -s KILL $left "$wine" winedbg "$@" 2>/dev/null 7<&- 8>&-
  }
  # As the debugger lists it: eight hexadecimal digits.
  wpid=
  [ -n "${3:-}" ] && wpid=$(printf '%08x' "0x$3")
  [ -n "$wpid" ] || wpid=$(debugger --command "info process" </dev/null |
    awk -v exe="'$exe'" '$1 !~ /^=/ && tolower($NF) == exe { print $1; exit }')
  [ -n "$wpid" ] || return 0
  tids=$(printf 'info thread\n' | debugger "0x$wpid" |
    awk -v pid="$wpid" '/^[0-9a-f]+ / { mine = $1 == pid; next } mine && /^\t/ { print $1 }')
  [ -n "$tids" ] || return 0
  for tid in $tids; do printf 'bt 0x%s\n' "$tid"; done | debugger "0x$wpid" |
    awk -v tids="$tids" '
      BEGIN { n = split(tids, tid) }
      { sub(/^Wine-dbg>/, "") }
      /^Backtrace:/ { at++; print "  thread " tid[at] ":"; next }
      /^(=>| ) *[0-9]+ 0x/ { print "  " $0 }'
}

# name_frames PROGRAM: the backtraces on its input with the test program's
# own frames named by its symbols (the programs keep them; their debug
# lines are left out at the link): a frame "in name (+0xRVA)" gets
# "= function+0xOFFSET". The program's symbols, sorted by address
# (nm -n), come first on awk's input, then the backtraces; a frame's
# function is the last symbol at or below its address, found by a binary
# search. awk reads no hexadecimal numbers: hex() turns them into numbers.
name_frames() {
  exe=$1
  base=$(x86_64-w64-mingw32-objdump -p "$exe" 2>/dev/null | awk '/^ImageBase/ { print $2 }')
  {
    x86_64-w64-mingw32-nm -C -n --defined-only "$exe" 2>/dev/null | awk '$2 ~ /^[tT]$/ { print "sym", $0 }'
    sed 's/^/bt /'
  } | awk -v base="$base" -v module="$(basename "$exe" .exe | tr 'A-Z' 'a-z')" '
    function hex(text,    n, i, c) {
      n = 0; text = tolower(text); sub(/^0x/, "", text)
      for (i = 1; i <= length(text); i++) n = n * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
      return n
    }
    $1 == "sym" {
      count++; address[count] = hex($2)
      line = $0; sub(/^sym [^ ]+ [^ ]+ /, "", line); symbol[count] = line
      next
    }
    {
      line = substr($0, 4)
      if (match(tolower(line), " in " module " \\(\\+0x[0-9a-f]+\\)")) {
        at = substr(line, RSTART, RLENGTH); sub(/.*\(\+/, "", at); sub(/\)$/, "", at)
        want = hex(base) + hex(at); low = 1; high = count; found = 0
        while (low <= high) {
          mid = int((low + high) / 2)
          if (address[mid] <= want) { found = mid; low = mid + 1 } else high = mid - 1
        }
        if (found) line = line sprintf(" = %s+0x%x", symbol[found], want - address[found])
      }
      print line
    }'
}
