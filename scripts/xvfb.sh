# Sourced by the scripts whose Windows programs open windows: starts an X
# server of their own on the first free display when DISPLAY is unset
# (its process id in $xvfb, empty otherwise).
#
# A display is the script's only once the server it started holds it: two
# scripts that start together both find a number free, and the second
# server ends at once while its script would go on with the first one's,
# whose script takes it away when it ends. The server that got the number
# names itself in the number's lock file.
#
# xvfb_start: starts one more X server on the next free display, its name
# in $xvfb_display and its process id in $xvfb_pid (both empty when every
# display of the range is taken); it returns once the server is ready.
xvfb_start() {
  xvfb_pid=
  xvfb_display=
  for n in 91 92 93 94 95 96 97 98 99; do
    [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] && continue
    Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_started=$!
    # Ready once its lock names it and its socket is there (30 s at most);
    # a server that lost the number to another has ended by then.
    tries=0
    while kill -0 "$xvfb_started" 2>/dev/null && [ $tries -lt 300 ]; do
      xvfb_holder=$({ tr -d ' \n' <"/tmp/.X$n-lock"; } 2>/dev/null || true)
      if [ "$xvfb_holder" = "$xvfb_started" ] && [ -S "/tmp/.X11-unix/X$n" ]; then
        xvfb_pid=$xvfb_started
        xvfb_display=:$n
        return 0
      fi
      sleep 0.1
      tries=$((tries + 1))
    done
    kill "$xvfb_started" 2>/dev/null || true
    wait "$xvfb_started" 2>/dev/null || true
  done
}
xvfb=
if [ -z "${DISPLAY:-}" ]; then
  xvfb_start
  xvfb=$xvfb_pid
  [ -n "$xvfb_display" ] && export DISPLAY=$xvfb_display
fi
