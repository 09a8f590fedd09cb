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

if ! server_running; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if ! server_running; then
      "$server" -p </dev/null >/dev/null 2>&1 9>&-
      WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot -i </dev/null >/dev/null 2>&1 9>&-
      # Xvfb has no window manager: Wine would wait 2 s for one at every
      # top-level window it hides; unmanaged windows need no such wait.
      "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 9>&-
    fi
  ) 9>"$WINEPREFIX.lock"
fi
exec "$wine" "$@"
