# Sourced by wine-run.sh and scripts/test.sh: makes a Wine prefix ready for
# the package's programs and starts its one persistent server. Needs
# WINEPREFIX, $wine (the Wine loader) and $server (the Wine server).
#
# prefix_up PROGRAM: the prefix's server running, started here where it was
# not (wine-run.sh; the test command starts every prefix before its tests).
# build_step PROGRAM ARGS...: a build step's program run in the prefix.
#
# prefix_start [quiet]: returns 0 once the prefix's server runs and its RPC
# service is up; each step has a bound of its own and, unless quiet, a line
# saying what it waits for and how long it took. A step that does not end
# within its bound is ended, the line "wine-prefix: <prefix>: <step> did
# not end within N s" goes to the error stream, and it returns 1: a prefix
# that does not come up is named with its step instead of a test's limit
# running out on it.

# prefix_step SECONDS WHAT COMMAND...: one step, bounded. Wine's processes
# hold none of the caller's descriptors (its locks, the pipes its followers
# wait for).
prefix_step() {
  step_limit=$1
  step_what=$2
  shift 2
  step_started=$(date +%s)
  [ -n "$prefix_quiet" ] || echo "wine-prefix: ${WINEPREFIX##*/}: $step_what (at most $step_limit s)"
  timeout -k 5 "$step_limit" "$@" </dev/null >/dev/null 2>&1 4<&- 5>&- 6<&- 7<&- 8>&- 9>&-
  step_status=$?
  if [ $step_status -eq 124 ] || [ $step_status -eq 137 ]; then
    echo "wine-prefix: $WINEPREFIX: $step_what did not end within $step_limit s" >&2
    return 1
  fi
  [ -n "$prefix_quiet" ] ||
    echo "wine-prefix: ${WINEPREFIX##*/}: $step_what: $(($(date +%s) - step_started)) s (status $step_status)"
  return 0
}

prefix_start() {
  prefix_quiet=${1:-}
  mkdir -p "$WINEPREFIX"
  prefix_step 60 "the Wine server" "$server" -p || return 1
  # The first program of a server has Wine boot the session first (its own
  # wineboot --init: on the first start it makes the prefix, the registry
  # and the Windows folders, then starts services.exe and the services) and
  # waits for it. So the step runs a plain wineboot: one more with --init
  # (-i) would start a second services.exe, which would start every
  # automatic service once more beside the first's, for the server's life.
  prefix_step 300 "wineboot (the prefix's registry, folders and services)" \
    env WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot || return 1
  # The user's shell folders are links to the Unix home, which every prefix
  # of the machine would share (the scan dialog keeps its data in My
  # Documents): each prefix gets folders of its own.
  for folder in "$WINEPREFIX"/drive_c/users/*/Desktop "$WINEPREFIX"/drive_c/users/*/Documents \
                "$WINEPREFIX"/drive_c/users/*/Downloads "$WINEPREFIX"/drive_c/users/*/Music \
                "$WINEPREFIX"/drive_c/users/*/Pictures "$WINEPREFIX"/drive_c/users/*/Videos; do
    if [ -L "$folder" ]; then rm -f "$folder" && mkdir -p "$folder"; fi
  done
  # Xvfb has no window manager: Wine would wait 2 s for one at every
  # top-level window it hides; unmanaged windows need no such wait.
  prefix_step 60 "the registry value of unmanaged windows" \
    "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f || return 1
  # A crash is reported on the error stream with its backtrace and ends the
  # program: Wine's crash dialog would wait for a click for ever.
  prefix_step 60 "the registry value of no crash dialog" \
    "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f || return 1
  # COM starts the RPC service on first use and gives up after two tries of
  # 10 s each, in every process that uses it, while the service does not
  # come up: services.exe kills a service that has not reported within its
  # pipe time-out (10 s, too short on a loaded machine) and refuses starts
  # while it holds its database for the automatic services. So the time-out
  # is raised (it is read when services.exe starts: the server starts once
  # more the first time) and the service started here once.
  control='HKLM\System\CurrentControlSet\Control'
  restart=
  if ! timeout -k 5 60 "$wine" reg query "$control" /v ServicesPipeTimeout </dev/null >/dev/null 2>&1 4<&- 5>&- 6<&- 7<&- 8>&- 9>&-; then
    prefix_step 60 "the registry value of the services' pipe time-out" \
      "$wine" reg add "$control" /v ServicesPipeTimeout /t REG_DWORD /d 120000 /f || return 1
    restart=1
  fi
  # The display driver is chosen where a program starts: the desktop process
  # wineboot started has none.
  drivers='HKCU\Software\Wine\Drivers'
  if [ -n "${Q_NO_DISPLAY:-}" ] &&
     ! timeout -k 5 60 "$wine" reg query "$drivers" /v Graphics </dev/null 2>/dev/null 4<&- 5>&- 6<&- 7<&- 8>&- 9>&- |
       grep -q 'REG_SZ *null'; then
    prefix_step 60 "the registry value of the null display driver" \
      "$wine" reg add "$drivers" /v Graphics /d null /f || return 1
    restart=1
  fi
  if [ -n "$restart" ]; then
    prefix_step 60 "the Wine server's end (to start it again with the values)" sh -c '"$1" -k; "$1" -w' sh "$server" ||
      return 1
    prefix_step 60 "the Wine server, again" "$server" -p || return 1
    prefix_step 300 "wineboot again (the services with the new values)" "$wine" wineboot || return 1
  fi
  # The RPC service: started until the service manager says it runs.
  prefix_step 240 "the RPC service" sh -c '
    while :; do
      "$1" net start RpcSs >/dev/null 2>&1
      "$1" sc query RpcSs 2>/dev/null | grep -q RUNNING && exit 0
      sleep 1
    done' sh "$wine" || return 1
}

# server_running: whether the prefix's Wine server runs (it works in a
# folder named for the prefix's device and inode).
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

# prefix_up PROGRAM: returns 0 once the prefix's server runs; where it did
# not, the prefix is started (prefix_start) under the prefix's lock, so that
# of the programs started at once one starts it and the others wait, and
# prefix_started is set. The test command does it for every prefix before
# its tests, so that a test's limit is spent on its own program. A prefix
# that does not come up is named with PROGRAM, which did not run, and its
# server ended; returns 1. A build step's start (Q_WINE_STEP) is quiet.
prefix_up() {
  prefix_started=
  server_running && return 0
  mkdir -p "$WINEPREFIX"
  # The subshell ends with this status when it started the server.
  started_here=3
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
    "$started_here") prefix_started=1 ;;
    0) ;;
    *) echo "wine-run.sh: the Wine prefix $WINEPREFIX did not come up; $1 did not run." >&2
       return 1 ;;
  esac
}

# build_step PROGRAM ARGS...: a build step (Q_WINE_STEP set: a generator the
# build runs under Wine) leaves nothing running: the server it started ends
# with its program, and Wine's services and device processes with the
# server. Returns the program's status.
build_step() {
  "$wine" "$@"
  build_status=$?
  if [ -n "$prefix_started" ]; then
    "$server" -k </dev/null >/dev/null 2>&1
    "$server" -w </dev/null >/dev/null 2>&1
  fi
  return $build_status
}
