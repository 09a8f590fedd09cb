#!/bin/sh
# Runs one Windows program under wine64 in the build tree's own prefix, with
# one persistent wineserver for the whole test run: a test program (CTest
# comes in through wine-test.sh, Q_WINE_OUTPUT_FILE set), a build step's
# program (Q_WINE_STEP set) or one run by hand. Below, the order of a run;
# each step lives in a file of its own beside this one, which says why it
# is done so:
#   wine-display.sh     the lane's X server, and a window test's turn on it
#   wine-prefix.sh      the prefix made ready and its server started; a build step
#   put-back.sh         what a test changes in the prefix, put back after it
#   wine-follower.sh    the program's output followed to CTest's pipe
#   wine-watchdog.sh    the program ended before CTest's limit, with
#   wine-backtraces.sh  its threads' backtraces
#
# Wine's own background processes (services, device drivers) live as long as
# the server and inherit the standard handles of the program that started
# them; they are started here with quiet handles, or CTest would wait on
# their pipes for ever.
: "${WINEPREFIX:?WINEPREFIX must name the build tree's prefix}"
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver
here=$(dirname "$0")
. "$here/wine-display.sh"
. "$here/wine-prefix.sh"
. "$here/put-back.sh"
. "$here/wine-follower.sh"
. "$here/wine-watchdog.sh"
. "$here/wine-backtraces.sh"
program_name=$(basename "$1")

lane_display
prefix_up "$program_name" || exit 1
if [ -n "${Q_WINE_STEP:-}" ]; then
  build_step "$@"
  exit
fi
put_back_begin
if ! display_take "$program_name"; then
  put_back "$journal"
  exit 1
fi

# By hand or from a script: the program on this shell's own output.
if [ -z "${Q_WINE_OUTPUT_FILE:-}" ]; then
  "$wine" "$@" 7<&- 8>&-
  status=$?
  rm -f "$journal/package-key"
  put_back "$journal"
  exit $status
fi

# A test program: its output through a file, its watchdog beside it.
follower_open
watchdog_open
Q_TEST_PID_FILE="Z:$pid_file" "$wine" "$@" >"$output" 2>&1 4<&- 5>&- 7<&- 8>&- &
program=$!
watchdog_start "$1" $program
follower_start
wait $program
status=$?
# A program the watchdog ended has not passed, whatever status it left.
if watchdog_stop; then
  [ $status -gt 1 ] || status=2
fi
# A program whose Wine server went away under it ends with status 0
# wherever it was: a test program that ends before GoogleTest's closing
# lines did not end of itself and has not passed.
case " $* " in
  *" --gtest_brief=1 "*)
    if [ $status -eq 0 ] && ! grep -q '^\[  PASSED  \] ' "$output"; then
      echo "wine-run.sh: $program_name ended before GoogleTest reported its tests" >>"$output"
      status=2
    fi
    ;;
esac
# The package's key is deleted after a program that did not end of itself
# (put-back.sh).
[ $status -gt 1 ] || rm -f "$journal/package-key"
put_back "$journal" >>"$output"
follower_end
rm -f "$output" "$pid_file" "$fired"
exit $status
