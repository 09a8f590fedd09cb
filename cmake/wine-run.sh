#!/bin/sh
# Runs one Windows program under wine64 in the build tree's own prefix, with
# one persistent wineserver for the whole test run.
#
# Wine's own background processes (services, device drivers) live as long as
# the server and inherit the standard handles of the program that started
# them; they are started here with quiet handles, or CTest would wait on
# their pipes for ever.
: "${WINEPREFIX:?WINEPREFIX must name the build tree's prefix}"
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
# The second lane of the window tests (Q_LANE=2, its own prefix) opens its
# windows on the second X server where the test command started one.
if [ "${Q_LANE:-}" = 2 ] && [ -n "${Q_DISPLAY2:-}" ]; then
  export DISPLAY="$Q_DISPLAY2"
fi
# A prefix without window tests (Q_NO_DISPLAY set: the set-up tests') has
# no X server: its programs draw their windows with Wine's null display
# driver, so that its desktop process never runs on a window test's server
# beside the window tests' own prefix.
if [ -n "${Q_NO_DISPLAY:-}" ]; then
  unset DISPLAY
fi
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver

server_running() {
  [ -d "$WINEPREFIX" ] || return 1
  tag=$(printf 'server-%s-%x' "$(stat -c %D "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
  for pid in $(pgrep -x wineserver64; pgrep -x wineserver); do
    case "$(readlink "/proc/$pid/cwd" 2>/dev/null)" in
      */"$tag") return 0 ;;
    esac
  done
  return 1
}

# The prefix is made ready and its server started once (cmake/wine-prefix.sh,
# each step bounded and named); the test command does it for every prefix
# before its tests, so that a test's limit is spent on its own program. The
# subshell below ends with this status when it started the server.
. "$(dirname "$0")/wine-prefix.sh"
started_here=3
started=
if ! server_running; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if ! server_running; then
      quiet=
      [ -n "${Q_WINE_STEP:-}" ] && quiet=1
      if ! prefix_start $quiet; then
        "$server" -k </dev/null >/dev/null 2>&1 9>&-
        exit 1
      fi
      exit $started_here
    fi
  ) 9>"$WINEPREFIX.lock"
  case $? in
    "$started_here") started=1 ;;
    0) ;;
    *) echo "wine-run.sh: the Wine prefix $WINEPREFIX did not come up; $(basename "$1") did not run." >&2
       exit 1 ;;
  esac
fi

# A build step (Q_WINE_STEP set) leaves nothing running: the server it
# started ends with its program, and Wine's services and device processes
# with the server.
if [ -n "${Q_WINE_STEP:-}" ]; then
  "$wine" "$@"
  status=$?
  if [ -n "$started" ]; then
    "$server" -k </dev/null >/dev/null 2>&1
    "$server" -w </dev/null >/dev/null 2>&1
  fi
  exit $status
fi

# What a test program changes in the prefix that the programs after it
# read is put back when it ends, whatever way it ended (cmake/put-back.sh):
# the user values it set, the package's registry key. The printer driver
# folder (tests holding the driver_folder lock) starts empty: each such test
# installs what it needs. A journal of a shell that is gone is put back by
# the next program's shell.
. "$(dirname "$0")/put-back.sh"
put_back_left
journal_open
export Q_REG_JOURNAL="Z:$journal"
if [ -n "${Q_DRIVER_FOLDER_TAKEN:-}" ]; then
  rm -rf "$WINEPREFIX/drive_c/windows/system32/spool/drivers/W32x86/3"
fi
[ -n "${Q_SHARED_OBJECTS_TAKEN:-}" ] && : >"$journal/package-key"

# A window test (Q_DISPLAY_TEST set) has the X server to itself: the window
# tests of a tree take turns through CTest, and where two trees run their
# tests on one server, through this lock of the server's, held on
# descriptor 8 until the program and what is put back after it are done.
# Nothing Wine starts from here keeps the descriptor (its desktop process
# would hold the lock for ever). The time waited counts toward the test's
# limit: the wait ends in time for the watchdog below, and the watchdog's
# nap is shortened by it.
# The watchdog fires this many seconds before the limit: half of it for the
# debugger's backtraces, the other half for ending the program, putting back
# after it and the follower's last lines, which at a load of 35 take half a
# minute.
limit_margin() {
  margin=75
  [ "$1" -le 300 ] && margin=$(($1 / 4))
  echo $margin
}
if [ -n "${Q_DISPLAY_TEST:-}" ] && [ -n "${DISPLAY:-}" ]; then
  display_lock="/tmp/q-display-$(printf '%s' "$DISPLAY" | tr -c 'A-Za-z0-9.' _).lock"
  exec 8>>"$display_lock"
  if [ -n "${Q_TEST_TIMEOUT:-}" ]; then
    wait_for=$((Q_TEST_TIMEOUT - $(limit_margin "$Q_TEST_TIMEOUT") - ($(date +%s) - ${Q_TEST_STARTED:-$(date +%s)})))
    [ $wait_for -lt 1 ] && wait_for=1
    if ! flock -w $wait_for 8; then
      echo "wine-run.sh: the X server $DISPLAY was still taken by another window test after $wait_for s;" \
           "$(basename "$1") did not run."
      put_back "$journal"
      exit 1
    fi
  else
    flock 8
  fi
fi

# The backtraces of the threads of the running program (its path given),
# within the seconds given, through the debugger attached to that process
# only (walking every process of the prefix takes half a minute on a loaded
# machine). The test program names its Windows process id in the file
# Q_TEST_PID_FILE names (a third argument here); without it the debugger
# finds the process by its name first.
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

# The test program's own frames in a backtrace named by its symbols (the
# programs keep them; their debug lines are left out at the link): a frame
# "in name (+0xRVA)" gets "= function+0xOFFSET".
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

# A program that starts others (a set-up starting the status monitor) hands
# them its standard handles, and the first window program of a prefix hands
# its error handle on to Wine's desktop process, which may outlive the test.
# CTest waits for every holder of its pipes, so with Q_WINE_OUTPUT_FILE set
# the program writes into a file of its own that is followed to the pipe
# until the program itself ends: what it left behind holds only the file.
# (What the program itself starts ends with it: a test program runs in a
# job of its own, platform/testsupport/test_job.cpp.)
#
# A test's time limit (Q_TEST_TIMEOUT, seconds) is CTest's, which would end
# only this shell: the program would go on running, and the follower with
# it. So a watchdog ends the program itself shortly before, and says so in
# the test's output, with the threads' backtraces where the debugger gives
# them in time. The follower and the watchdog also see this shell end,
# however it ends (a pipe only it writes to, descriptor 5, ends with it): a
# shell killed alone leaves no follower on CTest's pipe and no program
# running; the watchdog ends the program and puts back after it, holding
# the journal and the X server until then.
if [ -n "${Q_WINE_OUTPUT_FILE:-}" ]; then
  output=$(mktemp)
  pid_file=$(mktemp)
  # The watchdog's mark that it ended the program.
  fired=$(mktemp -u)
  alive=$(mktemp -u)
  mkfifo "$alive"
  exec 5<>"$alive" 4<"$alive"
  rm -f "$alive"
  started_at=$(date +%s)
  Q_TEST_PID_FILE="Z:$pid_file" "$wine" "$@" >"$output" 2>&1 4<&- 5>&- 7<&- 8>&- &
  program=$!
  watchdog=
  limit=${Q_TEST_TIMEOUT:-}
  if [ -n "$limit" ]; then
    margin=$(limit_margin "$limit")
    # CTest's clock started before the prefix was made ready (and before
    # the wait for the X server).
    spent=$(($(date +%s) - ${Q_TEST_STARTED:-$(date +%s)}))
    nap_time=$((limit - margin - spent))
    [ $nap_time -lt 1 ] && nap_time=1
    (
      trap 'kill $nap 2>/dev/null; exit 0' TERM
      timeout $nap_time cat <&4 >/dev/null 4<&- 7<&- 8>&- &
      nap=$!
      wait $nap
      napped=$?
      kill -0 $program 2>/dev/null || exit 0
      # Reporting now: the program's end must not stop it half-way.
      trap '' TERM
      if [ $napped -ne 124 ]; then
        # The shell is gone: nobody waits for the program.
        kill -KILL $program 2>/dev/null
        put_back "$journal" >/dev/null
        rm -f "$output" "$pid_file" "$fired"
        exit 0
      fi
      # What ended the program, and when, goes out first: the backtraces
      # come as time allows.
      : >"$fired"
      echo "wine-run.sh: $(basename "$1") did not end within its time limit ($limit s): the watchdog ends it," \
           "$(($(date +%s) - ${Q_TEST_STARTED:-$started_at})) s after the test started" \
           "($(date -u '+%Y-%m-%d %H:%M:%S UTC'))." >>"$output"
      budget=$((margin / 2))
      if [ $budget -ge 10 ]; then
        threads=$(mktemp)
        program_threads "$1" $budget "$(tr -cd '0-9a-f' <"$pid_file")" | name_frames "$1" >"$threads"
        if [ -s "$threads" ]; then
          { echo "wine-run.sh: its threads, just before:"; cat "$threads"; } >>"$output"
        else
          echo "wine-run.sh: the debugger gave no backtrace within $budget s." >>"$output"
        fi
        rm -f "$threads"
      fi
      kill -KILL $program 2>/dev/null
      echo "wine-run.sh: $(basename "$1") ended at $(date -u '+%H:%M:%S UTC')." >>"$output"
    ) >/dev/null 2>&1 5>&- &
    watchdog=$!
  fi
  # The follower ends once the program and every line after it are written
  # (this shell lets go of the pipe), or with this shell.
  cat <&4 >/dev/null 4<&- 5>&- 7<&- 8>&- &
  keeper=$!
  tail -n +1 -s 0.2 -f --pid=$keeper "$output" 4<&- 5>&- 7<&- 8>&- &
  follower=$!
  exec 4<&-
  trap 'kill $keeper $follower 2>/dev/null; exit 143' TERM INT
  wait $program
  status=$?
  # The watchdog, if it fired, writes its report before it ends.
  [ -n "$watchdog" ] && { kill $watchdog 2>/dev/null; wait $watchdog 2>/dev/null; }
  # A program whose Wine server went away under it ends with status 0
  # wherever it was: a test program that ends before GoogleTest's closing
  # lines did not end of itself and has not passed.
  if [ -e "$fired" ]; then
    [ $status -gt 1 ] || status=2
  fi
  case " $* " in
    *" --gtest_brief=1 "*)
      if [ $status -eq 0 ] && ! grep -q '^\[  PASSED  \] ' "$output"; then
        echo "wine-run.sh: $(basename "$1") ended before GoogleTest reported its tests" >>"$output"
        status=2
      fi
      ;;
  esac
  [ $status -gt 1 ] || rm -f "$journal/package-key"
  put_back "$journal" >>"$output"
  exec 5>&-
  wait $follower 2>/dev/null
  rm -f "$output" "$pid_file" "$fired"
  exit $status
fi
"$wine" "$@" 7<&- 8>&-
status=$?
rm -f "$journal/package-key"
put_back "$journal"
exit $status
