#!/bin/sh
# Installs what the build and the tests need on Debian 12 (as root), only
# what is missing; apt-get update runs once, and only when something is.
# Further packages may be named as arguments (scripts/bench.sh names the
# benchmarks' peers).
set -eu
# wine64-preloader: without it the kernel's address randomisation puts the
# loader's heap over the page Wine maps at 0x7ffe0000 in about one process
# start in four thousand, and the start fails before the program runs.
packages="$* cmake ninja-build g++ make pkg-config
  g++-mingw-w64-x86-64-win32 g++-mingw-w64-x86-64-posix
  g++-mingw-w64-i686-win32 g++-mingw-w64-i686-posix
  binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  wine64 wine64-preloader xvfb xauth procps
  libz-mingw-w64-dev zlib1g-dev libpng-dev
  googletest libgtest-dev libbenchmark-dev
  dpkg-dev fp-utils ccache"
missing=""
for p in $packages; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  case "$status" in
    *"install ok installed"*) ;;
    *) missing="$missing $p" ;;
  esac
done
if [ -n "$missing" ]; then
  echo "installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing >/dev/null
fi
# chmlib for the Windows targets, built from its Debian source package.
sh "$(dirname "$0")/install-chmlib.sh"
