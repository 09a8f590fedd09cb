# Sourced by wine-run.sh: the watchdog of a test program run under CTest.
# A test's time limit (Q_TEST_TIMEOUT, seconds) is CTest's, which would end
# only wine-run.sh's shell: the program would go on running, and the
# follower with it. So a watchdog ends the program itself shortly before,
# and says so in the test's output, with the threads' backtraces
# (wine-backtraces.sh) where the debugger gives them in time. It also sees
# the shell end, however it ends (wine-follower.sh's pipe, descriptor 4): a
# shell killed alone leaves no program running; the watchdog ends the
# program and puts back after it (put-back.sh), holding the journal and the
# X server until then. Needs $output (the test's output file) and $journal.
#
#   watchdog_open; (the program started) watchdog_start PROGRAM PID;
#   (the program ended) watchdog_stop

# watchdog_margin LIMIT: the seconds before the limit at which the watchdog
# fires: half of them for the debugger's backtraces, the other half for
# ending the program, putting back after it and the follower's last lines,
# which at a load of 35 take half a minute.
watchdog_margin() {
  margin=75
  [ "$1" -le 300 ] && margin=$(($1 / 4))
  echo $margin
}

# watchdog_due LIMIT: the seconds left until the watchdog fires (at least
# 1). CTest's clock started before the prefix was made ready and before the
# wait for the X server (Q_TEST_STARTED, wine-test.sh).
watchdog_due() {
  due=$(($1 - $(watchdog_margin "$1") - ($(date +%s) - ${Q_TEST_STARTED:-$(date +%s)})))
  [ $due -lt 1 ] && due=1
  echo $due
}

# watchdog_open: before the program starts, the file in which the test
# program names its process id (Q_TEST_PID_FILE, $pid_file) and the name of
# the watchdog's mark that it ended the program ($fired).
watchdog_open() {
  pid_file=$(mktemp)
  fired=$(mktemp -u)
  started_at=$(date +%s)
}

# watchdog_start PROGRAM PID: the watchdog of the program (its path) just
# started, in the background ($watchdog; none without a limit). It naps
# until it is due or the shell is gone; then, where the program still runs,
# it writes first what ended the program and when, then the threads'
# backtraces as the debugger gives them within half the margin, and ends
# the program.
watchdog_start() {
  watchdog=
  limit=${Q_TEST_TIMEOUT:-}
  [ -n "$limit" ] || return 0
  margin=$(watchdog_margin "$limit")
  nap_time=$(watchdog_due "$limit")
  watched=$2
  (
    trap 'kill $nap 2>/dev/null; exit 0' TERM
    timeout $nap_time cat <&4 >/dev/null 4<&- 7<&- 8>&- &
    nap=$!
    wait $nap
    napped=$?
    kill -0 $watched 2>/dev/null || exit 0
    # Reporting now: the program's end must not stop it half-way.
    trap '' TERM
    if [ $napped -ne 124 ]; then
      # The shell is gone: nobody waits for the program.
      kill -KILL $watched 2>/dev/null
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
    kill -KILL $watched 2>/dev/null
    echo "wine-run.sh: $(basename "$1") ended at $(date -u '+%H:%M:%S UTC')." >>"$output"
  ) >/dev/null 2>&1 5>&- &
  watchdog=$!
}

# watchdog_stop: once the program has ended. The watchdog, if it fired,
# writes its report before it ends. Returns 0 where it fired: the program
# did not end of itself.
watchdog_stop() {
  [ -n "$watchdog" ] && { kill $watchdog 2>/dev/null; wait $watchdog 2>/dev/null; }
  [ -e "$fired" ]
}
