#!/bin/sh
# The X server step of the scripts (xvfb.sh) taken by two scripts at once:
# each gets a display of its own, served by the server it started, which
# still runs when the other script's server has ended.
set -eu
step=$(cd "$(dirname "$0")/.." && pwd)/xvfb.sh
work=$(mktemp -d)
sides=
# Whatever way the test ends, the two sides and the servers they started end
# with it.
finish() {
  for got in "$work"/got.*; do
    [ -f "$got" ] || continue
    read -r _ server <"$got" || true
    [ "${server:-none}" != none ] && kill "$server" 2>/dev/null || true
  done
  # A side ended while its server starts has not said which it is yet.
  for side in $sides; do
    pkill -P "$side" 2>/dev/null || true
    kill "$side" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 1' INT TERM

failures=0
for round in 1 2; do
  rm -f "$work"/go "$work"/done "$work"/got.*
  sides=
  for side in a b; do
    (
      unset DISPLAY
      while [ ! -e "$work/go" ]; do sleep 0.01; done
      . "$step"
      echo "${DISPLAY:-none} ${xvfb:-none}" >"$work/got.$side"
      # Each keeps its server until both have said what they got; a
      # side whose server is not its own finds it gone once the other's
      # has ended.
      while [ ! -e "$work/done" ]; do sleep 0.05; done
      if [ "$side" = a ]; then
        [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null || true
        : >"$work/ended.a"
      else
        while [ ! -e "$work/ended.a" ]; do sleep 0.05; done
        if [ -n "$xvfb" ] && kill -0 "$xvfb" 2>/dev/null && [ -S "/tmp/.X11-unix/X${DISPLAY#:}" ]; then
          echo serving >"$work/still.b"
        fi
        [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null || true
      fi
    ) &
    sides="$sides $!"
  done
  : >"$work/go"
  tries=0
  while { [ ! -s "$work/got.a" ] || [ ! -s "$work/got.b" ]; } && [ $tries -lt 600 ]; do
    sleep 0.05
    tries=$((tries + 1))
  done
  : >"$work/done"
  wait
  sides=
  read -r display_a server_a <"$work/got.a" || true
  read -r display_b server_b <"$work/got.b" || true
  if [ "$display_a" = none ] || [ "$display_b" = none ] || [ "$display_a" = "$display_b" ]; then
    echo "round $round: the two scripts got displays $display_a and $display_b"
    failures=$((failures + 1))
  elif [ ! -e "$work/still.b" ]; then
    echo "round $round: display $display_b ($server_b) ended with the other script's server"
    failures=$((failures + 1))
  fi
  rm -f "$work"/ended.a "$work"/still.b
done
[ $failures -eq 0 ] && echo "all rounds passed"
exit $failures
