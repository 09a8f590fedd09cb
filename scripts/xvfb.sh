# Sourced by the scripts whose Windows programs open windows: starts an X
# server of their own on the first free display when DISPLAY is unset
# (its process id in $xvfb, empty otherwise).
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
    xvfb_pid=$!
    xvfb_display=:$n
    break
  done
  # Ready once its socket is there (5 s at most).
  tries=0
  while [ -n "$xvfb_pid" ] && [ ! -S "/tmp/.X11-unix/X$n" ] && [ $tries -lt 50 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
}
xvfb=
if [ -z "${DISPLAY:-}" ]; then
  xvfb_start
  xvfb=$xvfb_pid
  [ -n "$xvfb_display" ] && export DISPLAY=$xvfb_display
fi
