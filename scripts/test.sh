#!/bin/sh
# Builds the four trees (native with sanitizers, win64, win32, x87) and runs
# every test: native tests directly, Windows tests under Wine (windows under
# Xvfb), the floating-point cores' tests with x87 arithmetic (the x87 tree),
# then the Windows 2000/XP import and processor check of the i686
# deliverables.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
sh scripts/install-deps.sh
jobs=$(nproc)

# Every Wine prefix the build and the tests used (the tests' own, the set-up
# tests') has its server ended, so that nothing is left running, also when
# a build fails; the command waits until each server is gone, so that a test
# command started right after this one never meets a server still ending.
xvfb=
xvfb2=
cleanup() {
  for prefix in "$top"/build/win64/*prefix "$top"/build/win64/*prefix[0-9]; do
    if [ -d "$prefix" ]; then
      WINEPREFIX="$prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
      WINEPREFIX="$prefix" timeout 30 /usr/lib/wine/wineserver -w 2>/dev/null || true
    fi
  done
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  [ -n "$xvfb2" ] && kill "$xvfb2" 2>/dev/null || true
}
trap cleanup EXIT

# The trees whose tests run first; the i686 tree, what ships, builds beside
# the Windows tests (below).
for tree in native win64; do
  sh scripts/configure.sh $tree
  # The window tests in two lanes (see below), an existing tree too.
  if [ $tree = win64 ]; then cmake -DQ_DISPLAY_LANES=2 build/win64 >/dev/null; fi
  echo "== building $tree"
  cmake --build build/$tree -- -j"$jobs"
done

# The tests that open windows run in two lanes, each with a Wine prefix and
# an X server of its own (cmake/Project.cmake's Q_LANE2_TESTS): a second
# server for the second lane.
. "$top/scripts/xvfb.sh"
xvfb_start
xvfb2=$xvfb_pid
if [ -n "$xvfb_display" ]; then
  export Q_DISPLAY2=$xvfb_display
else
  echo "== no second X server: the second lane's window tests run as the first lane's, on $DISPLAY"
fi

export WINEPREFIX="$top/build/win64/wineprefix"
status=0

# Every Wine prefix the tests use is made ready and its server started here,
# side by side, before the first test (cmake/wine-prefix.sh: each step
# bounded, with a line saying what it waits for), so that a test's limit is
# spent on its own program; a prefix that does not come up ends the command
# here, naming the prefix and the step.
echo "== the Wine prefixes of the tests"
# start_prefix PREFIX DISPLAY: in the background; DISPLAY "none" for a
# prefix that draws with Wine's null display driver.
start_prefix() {
  (
    export WINEPREFIX="$1"
    if [ "$2" = none ]; then
      unset DISPLAY
      export Q_NO_DISPLAY=1
    else
      export DISPLAY="$2"
    fi
    wine=/usr/lib/wine/wine64
    server=/usr/lib/wine/wineserver
    . "$top/cmake/wine-prefix.sh"
    mkdir -p "$WINEPREFIX"
    exec 9>"$WINEPREFIX.lock"
    flock 9
    prefix_start
  ) &
  prefixes="$prefixes $!:${1#"$top"/}"
}
prefixes=
start_prefix "$top/build/win64/wineprefix" "$DISPLAY"
[ -n "${Q_DISPLAY2:-}" ] && start_prefix "$top/build/win64/wineprefix2" "$Q_DISPLAY2"
# The set-up tests' prefix (see setup/CMakeLists.txt).
start_prefix "$top/build/win64/setupprefix" none
for started in $prefixes; do
  if ! wait "${started%%:*}"; then
    echo "== the Wine prefix ${started#*:} did not come up (its step is named above): no Windows test ran"
    status=1
  fi
done
[ $status -eq 0 ] || exit $status

# Every test has a time limit; CTest reports a test it ended at it as
# "***Timeout" when the test ends: the line gets the time of day, so that a
# hung program's report names it and when it was stopped (a Windows
# program's own output says so too, see cmake/wine-run.sh).
stamp_timeouts() {
  while IFS= read -r line; do
    case $line in
      *'***Timeout'*) printf '%s (stopped at %s)\n' "$line" "$(date -u '+%H:%M:%S UTC')" ;;
      *) printf '%s\n' "$line" ;;
    esac
  done
}

# The native tests run one at a time beside the Windows tests, whose window
# tests take turns on the X server and leave much of the machine idle; in
# that time, after them, the i686 tree (only what ships: its import check
# reads nothing else) and the x87 tree (nothing but the floating-point
# cores' tests) are built. The builds at a lower priority, so that the
# Windows tests keep their pace; the native tests at the tests' own, as a
# test at a lower priority on a busy machine gets a tenth of a core and
# runs into its limit. Their output follows the Windows tests'.
echo "== native tests, then the i686 and x87 trees' builds (beside the Windows tests)"
rm -f build/native-tests.log build/native-tests.status build/win32-build.log build/win32-build.status \
  build/x87-build.log build/x87-build.status
(
  { ctest --test-dir build/native --output-on-failure -j1 2>&1 || echo 1 > build/native-tests.status; } |
    stamp_timeouts > build/native-tests.log
  [ -f build/native-tests.status ] || echo 0 > build/native-tests.status
  if { sh scripts/configure.sh win32 && nice -n 10 cmake --build build/win32 --target deliverables -- -j"$jobs"; } \
    > build/win32-build.log 2>&1; then
    echo 0 > build/win32-build.status
  else
    echo 1 > build/win32-build.status
  fi
  if { sh scripts/configure.sh x87 && nice -n 10 cmake --build build/x87 --target x87_tests -- -j"$jobs"; } \
    > build/x87-build.log 2>&1; then
    echo 0 > build/x87-build.status
  else
    echo 1 > build/x87-build.status
  fi
) &
native=$!
echo "== win64 tests under Wine"
rm -f build/win64-tests.failed
{ ctest --test-dir build/win64 --output-on-failure -j"$jobs" 2>&1 || touch build/win64-tests.failed; } | stamp_timeouts
[ -f build/win64-tests.failed ] && status=1
# The Windows tests done, what is left of the builds gives way no more: on a
# busy machine it would crawl at a tenth of a core. (Taking the lower
# priority back takes root, as the command has; without it they go on as
# they are.)
own=$(ps -o ni= -p $$ | tr -d ' ')
pgid=$(ps -o pgid= -p $$ | tr -d ' ')
ps -e -o pid=,pgid=,ni= | awk -v g="$pgid" -v n=$((own + 10)) '$2 == g && $3 == n { print $1 }' |
  xargs -r renice -n "$own" -p >/dev/null 2>&1 || true
wait $native || true
echo "== native tests' output"
cat build/native-tests.log
[ "$(cat build/native-tests.status 2>/dev/null)" = 0 ] || status=1

# The cores whose floating point decides bytes, their tests once more with
# x87 arithmetic as the i686 deliverables compute.
echo "== the x87 tree's build (the floating-point cores' tests)"
tail -n 3 build/x87-build.log
if [ "$(cat build/x87-build.status 2>/dev/null)" = 0 ]; then
  echo "== floating-point core tests with x87 arithmetic"
  rm -f build/x87-tests.failed
  { ctest --test-dir build/x87 --output-on-failure -j"$jobs" -R "^($(paste -sd'|' build/x87/x87_tests.txt))\$" 2>&1 ||
    touch build/x87-tests.failed; } | stamp_timeouts
  [ -f build/x87-tests.failed ] && status=1
else
  cat build/x87-build.log
  echo "== the x87 tree did not build"
  status=1
fi

echo "== the i686 tree's build (what ships)"
tail -n 3 build/win32-build.log
if [ "$(cat build/win32-build.status 2>/dev/null)" = 0 ]; then
  echo "== Windows 2000/XP imports and processor check of the i686 deliverables"
  sh scripts/check-imports.sh build/win32 || status=1
else
  cat build/win32-build.log
  echo "== the i686 tree did not build"
  status=1
fi
exit $status
