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

# The subshell below ends with this status when it started the server.
started_here=3
started=
if ! server_running; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if ! server_running; then
      "$server" -p </dev/null >/dev/null 2>&1 9>&-
      WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot -i </dev/null >/dev/null 2>&1 9>&-
      # The user's shell folders are links to the Unix home, which every
      # prefix of the machine would share (the scan dialog keeps its data in
      # My Documents): each prefix gets folders of its own.
      for folder in "$WINEPREFIX"/drive_c/users/*/Desktop "$WINEPREFIX"/drive_c/users/*/Documents \
                    "$WINEPREFIX"/drive_c/users/*/Downloads "$WINEPREFIX"/drive_c/users/*/Music \
                    "$WINEPREFIX"/drive_c/users/*/Pictures "$WINEPREFIX"/drive_c/users/*/Videos; do
        if [ -L "$folder" ]; then rm -f "$folder" && mkdir -p "$folder"; fi
      done
      # Xvfb has no window manager: Wine would wait 2 s for one at every
      # top-level window it hides; unmanaged windows need no such wait.
      "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 9>&-
      # A crash is reported on the error stream with its backtrace and ends
      # the program: Wine's crash dialog would wait for a click for ever.
      "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1 9>&-
      # COM starts the RPC service on first use and gives up after two tries
      # of 10 s each, in every process that uses it, while the service does
      # not come up: services.exe kills a service that has not reported within
      # its pipe time-out (10 s, too short on a loaded machine) and refuses
      # starts while it holds its database for the automatic services. So the
      # time-out is raised (it is read when services.exe starts: the server
      # starts once more the first time) and the service started here once.
      control='HKLM\System\CurrentControlSet\Control'
      if ! "$wine" reg query "$control" /v ServicesPipeTimeout </dev/null >/dev/null 2>&1 9>&-; then
        "$wine" reg add "$control" /v ServicesPipeTimeout /t REG_DWORD /d 120000 /f </dev/null >/dev/null 2>&1 9>&-
        "$server" -k </dev/null >/dev/null 2>&1 9>&-
        "$server" -w </dev/null >/dev/null 2>&1 9>&-
        "$server" -p </dev/null >/dev/null 2>&1 9>&-
        "$wine" wineboot </dev/null >/dev/null 2>&1 9>&-
      fi
      tries=0
      while [ $tries -lt 120 ]; do
        "$wine" net start RpcSs </dev/null >/dev/null 2>&1 9>&-
        "$wine" sc query RpcSs </dev/null 2>/dev/null 9>&- | grep -q RUNNING && break
        sleep 1
        tries=$((tries + 1))
      done
      exit $started_here
    fi
  ) 9>"$WINEPREFIX.lock"
  [ $? -eq $started_here ] && started=1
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

# A program that starts others (a set-up starting the status monitor) hands
# them its standard handles, and the first window program of a prefix hands
# its error handle on to Wine's desktop process, which may outlive the test.
# CTest waits for every holder of its pipes, so with Q_WINE_OUTPUT_FILE set
# the program writes into a file of its own that is followed to the pipe
# until the program itself ends: what it left behind holds only the file.
#
# A test's time limit (Q_TEST_TIMEOUT, seconds) is CTest's, which would end
# only this shell: the program would go on running, and the follower with
# it. So a watchdog ends the program itself shortly before, and says so in
# the test's output, with the threads' backtraces where the debugger gives
# them in time.
if [ -n "${Q_WINE_OUTPUT_FILE:-}" ]; then
  output=$(mktemp)
  "$wine" "$@" >"$output" 2>&1 &
  program=$!
  watchdog=
  limit=${Q_TEST_TIMEOUT:-}
  if [ -n "$limit" ]; then
    margin=30
    [ "$limit" -le 60 ] && margin=$((limit / 4))
    # CTest's clock started before the prefix was made ready.
    spent=$(($(date +%s) - ${Q_TEST_STARTED:-$(date +%s)}))
    nap_time=$((limit - margin - spent))
    [ $nap_time -lt 1 ] && nap_time=1
    (
      trap 'kill $nap 2>/dev/null; exit 0' TERM
      sleep $nap_time &
      nap=$!
      wait $nap
      kill -0 $program 2>/dev/null || exit 0
      {
        echo "wine-run.sh: $(basename "$1") did not end within its time limit ($limit s);" \
             "stopped at $(date -u '+%Y-%m-%d %H:%M:%S UTC') after $((spent + nap_time)) s."
        if [ "$margin" -ge 20 ]; then
          # The debugger walks every process of the prefix: only the
          # program's threads are kept.
          echo "wine-run.sh: its threads:"
          timeout -s KILL $((margin - 10)) "$wine" winedbg --command "bt all" </dev/null 2>&1 |
            awk -v exe="$(basename "$1" | tr 'A-Z' 'a-z')" '
              /^Backtracing for thread / {
                path = tolower($0); sub(/\)[^)]*$/, "", path)
                keep = substr(path, length(path) - length(exe) + 1) == exe
              }
              keep { print "  " $0 }'
        fi
      } >>"$output"
      kill -KILL $program 2>/dev/null
    ) </dev/null >/dev/null 2>&1 &
    watchdog=$!
  fi
  tail -n +1 -s 0.2 -f --pid=$program "$output" &
  wait $program
  status=$?
  [ -n "$watchdog" ] && kill $watchdog 2>/dev/null
  wait
  rm -f "$output"
  exit $status
fi
exec "$wine" "$@"
