#!/bin/sh
# Installs chmlib (the reader of compiled help files that driverui links
# statically) for both Windows targets from Debian's source package: adds the
# source entry that the stock sources list lacks, fetches the source with
# apt-get source, cross-builds it with mingw-w64 and installs the static
# library and its header under /usr/local/<triple>. Runs as root; does
# nothing when both are there.
set -eu
version=0.40a
prefix_of() { echo "/usr/local/$1"; }
triples="x86_64-w64-mingw32 i686-w64-mingw32"

missing=""
for t in $triples; do
  [ -f "$(prefix_of "$t")/lib/libchm.a" ] && [ -f "$(prefix_of "$t")/include/chm_lib.h" ] || missing="$missing $t"
done
[ -z "$missing" ] && exit 0

list=/etc/apt/sources.list.d/debian-src.sources
if ! grep -qs '^Types: deb-src' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null; then
  cat >"$list" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  apt-get update -qq
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
apt-get source -qq chmlib >/dev/null 2>&1 || {
  apt-get update -qq
  apt-get source -qq chmlib >/dev/null
}
src=$(find . -maxdepth 1 -type d -name "chmlib-$version*" | head -n 1)
[ -n "$src" ] || { echo "install-chmlib: no chmlib $version source" >&2; exit 1; }

for t in $missing; do
  out="$work/build-$t"
  mkdir -p "$out"
  # chm_lib.c and lzx.c are the whole library; its own build (libtool) has no
  # Windows target here, and -DWIN32 selects the Windows file functions.
  for f in chm_lib lzx; do
    "/usr/bin/$t-gcc-win32" -O2 -DWIN32 -D_WIN32_WINNT=0x0500 -w -c "$src/src/$f.c" -o "$out/$f.o"
  done
  "/usr/bin/$t-ar" rcs "$out/libchm.a" "$out/chm_lib.o" "$out/lzx.o"
  dest=$(prefix_of "$t")
  install -d "$dest/lib" "$dest/include"
  install -m 644 "$out/libchm.a" "$dest/lib/libchm.a"
  install -m 644 "$src/src/chm_lib.h" "$dest/include/chm_lib.h"
  echo "chmlib $version installed for $t in $dest"
done
