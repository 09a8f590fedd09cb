# Sourced by the scripts whose Windows programs open windows: starts an X
# server of their own on the first free display when DISPLAY is unset
# (its process id in $xvfb, empty otherwise).
xvfb=
if [ -z "${DISPLAY:-}" ]; then
  for n in 91 92 93 94 95 96 97 98 99; do
    [ -e /tmp/.X$n-lock ] && continue
    Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=:$n
    break
  done
  # Ready once its socket is there (5 s at most).
  tries=0
  while [ -n "$xvfb" ] && [ ! -S "/tmp/.X11-unix/X${DISPLAY#:}" ] && [ $tries -lt 50 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
fi
