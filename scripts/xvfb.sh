# Sourced by the scripts whose Windows programs open windows: starts an X
# server of their own on the first free display when DISPLAY is unset
# (its process id in $xvfb, empty otherwise).
#
# A display is the script's only once the server it started holds it: two
# scripts that start together both find a number free, and the second
# server ends at once while its script would go on with the first one's,
# whose script takes it away when it ends. The server that got the number
# names itself in the number's lock file.
xvfb=
if [ -z "${DISPLAY:-}" ]; then
  for n in 91 92 93 94 95 96 97 98 99; do
    [ -e /tmp/.X$n-lock ] && continue
    Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_started=$!
    # Ready once its lock names it and its socket is there (30 s at most);
    # a server that lost the number to another has ended by then.
    tries=0
    while kill -0 "$xvfb_started" 2>/dev/null && [ $tries -lt 300 ]; do
      xvfb_holder=$({ tr -d ' \n' <"/tmp/.X$n-lock"; } 2>/dev/null || true)
      if [ "$xvfb_holder" = "$xvfb_started" ] && [ -S "/tmp/.X11-unix/X$n" ]; then
        xvfb=$xvfb_started
        break
      fi
      sleep 0.1
      tries=$((tries + 1))
    done
    if [ -n "$xvfb" ]; then
      export DISPLAY=:$n
      break
    fi
    kill "$xvfb_started" 2>/dev/null || true
    wait "$xvfb_started" 2>/dev/null || true
  done
fi
