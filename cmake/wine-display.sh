# Sourced by wine-run.sh: the X server a program's windows go to, and a
# window test's turn on it. Needs wine-watchdog.sh (a turn is waited for
# only until the watchdog would fire).

# lane_display: DISPLAY for the program's lane. The second lane of the
# window tests (Q_LANE=2, its own prefix) opens its windows on the second X
# server where the test command started one (Q_DISPLAY2). A prefix without
# window tests (Q_NO_DISPLAY set: the set-up tests') has no X server: its
# programs draw their windows with Wine's null display driver, so that its
# desktop process never runs on a window test's server beside the window
# tests' own prefix.
lane_display() {
  if [ "${Q_LANE:-}" = 2 ] && [ -n "${Q_DISPLAY2:-}" ]; then
    export DISPLAY="$Q_DISPLAY2"
  fi
  if [ -n "${Q_NO_DISPLAY:-}" ]; then
    unset DISPLAY
  fi
}

# display_take PROGRAM: a window test (Q_DISPLAY_TEST set) has the X server
# to itself. The window tests of a tree take turns through CTest, and where
# two trees run their tests on one server, through this lock of the
# server's, held on descriptor 8 until the program and what is put back
# after it are done. Nothing Wine starts from here keeps the descriptor (its
# desktop process would hold the lock for ever). The time waited counts
# toward the test's limit: the wait ends in time for the watchdog, and the
# watchdog's nap is shortened by it. Returns 1, saying so, where the server
# was still taken then: PROGRAM did not run.
display_take() {
  [ -n "${Q_DISPLAY_TEST:-}" ] && [ -n "${DISPLAY:-}" ] || return 0
  display_lock="/tmp/q-display-$(printf '%s' "$DISPLAY" | tr -c 'A-Za-z0-9.' _).lock"
  exec 8>>"$display_lock"
  if [ -z "${Q_TEST_TIMEOUT:-}" ]; then
    flock 8
    return 0
  fi
  wait_for=$(watchdog_due "$Q_TEST_TIMEOUT")
  if ! flock -w $wait_for 8; then
    echo "wine-run.sh: the X server $DISPLAY was still taken by another window test after $wait_for s;" \
         "$1 did not run."
    return 1
  fi
}
