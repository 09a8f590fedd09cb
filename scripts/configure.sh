#!/bin/sh
# Configures one build tree: native (sanitizers), release (native, optimised,
# for tools and benchmarks), win64, win32, fuzz (clang, libFuzzer) or x87
# (native, optimised as the i686 deliverables are, with x87 arithmetic: the
# floating-point cores' tests once more), in build/<tree> or in the folder
# given as the second argument.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
tree=$1
dir=${2:-"$top/build/$tree"}
case "$tree" in
  # The sanitizers' reports name files and lines: line tables are enough.
  native) set -- -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 ;;
  release) set -- -DCMAKE_BUILD_TYPE=Release -DQ_NO_SANITIZE=ON -DQ_BENCH=ON ;;
  # The Windows trees build optimised as what ships, without debug
  # information: a hung test program's backtraces name its functions from
  # its symbols (cmake/wine-run.sh), and the i686 deliverables ship
  # stripped.
  win64) set -- -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
           -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-x86_64-mingw.cmake" ;;
  win32) set -- -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
           -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-i686-mingw.cmake" ;;
  x87) set -- -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" -DQ_NO_SANITIZE=ON -DQ_X87=ON ;;
  # libFuzzer targets (scripts/fuzz.sh): Debian's clang; Q_FUZZ adds the
  # coverage instrumentation beside the sanitizers.
  fuzz) set -- -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQ_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ ;;
  *) echo "unknown tree $tree" >&2; exit 2 ;;
esac
# ccache, where it is installed, keeps a developer's repeated builds short.
if command -v ccache >/dev/null 2>&1; then
  set -- "$@" -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
fi
