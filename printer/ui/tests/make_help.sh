#!/bin/sh
# Makes the test help files with chmcmd (Debian's fp-utils) in folder $1:
# QV28Hlp.CHM, an English help file whose "/resdll.txt" holds the popup texts
# of the pages' controls (CR LF lines "0x" + the id in 8 columns, two spaces,
# the text), and ru/QV28Hlp.CHM, a Russian one whose texts are in code page
# 1251. Each has a start page.
set -eu
out=$1
work="$out/help-src"
rm -rf "$work"
mkdir -p "$work/en" "$work/ru" "$out/ru"

project() {  # folder, language
  printf '<html><head><title>Quince For Heron</title></head><body><h1>Quince For Heron</h1><p>Printer settings.</p></body></html>\r\n' >"$1/start.htm"
  cat >"$1/help.hhp" <<EOP
[OPTIONS]
Compatibility=1.1 or later
Compiled file=QV28Hlp.CHM
Default topic=start.htm
Display compile progress=No
Language=$2
Title=Quince For Heron

[FILES]
start.htm
resdll.txt
EOP
}

project "$work/en" "0x409 English (United States)"
{
  printf 'Popup texts of the property pages\r\n'
  printf '0x     3e8  Prints fast with less ink.\r\n'
  printf '0x     3e9  Prints at normal quality.\r\n'
  printf '0x     3ef  Choose the kind of paper in the printer.\r\n'
  printf '0x     3f0  Paper size\r\n'
  printf '0x     3f1  Prints up to the edges of the paper.\r\n'
  printf '0x     3f2  Prints in colour.\r\n'
  printf '0x     403  Number of copies, 1 to 99.\r\n'
  printf '0x     40f  Opens the colour adjustment.\r\n'
  printf '0x     410  Keeps these settings for every document.\r\n'
  printf '0x     408  Prints a pattern to check the nozzles.\r\n'
  printf '0x     444  Several pages on one sheet of paper.\r\n'
  printf '0x     44e  Text printed across every page.\r\n'
} >"$work/en/resdll.txt"

project "$work/ru" "0x419 Russian"
{
  printf 'Popup texts\r\n'
  # "Бумага" in code page 1251
  printf '0x     3f0  \301\363\354\340\343\340\r\n'
} >"$work/ru/resdll.txt"

(cd "$work/en" && chmcmd help.hhp >/dev/null 2>&1)
(cd "$work/ru" && chmcmd help.hhp >/dev/null 2>&1)
cp "$work/en/QV28Hlp.CHM" "$out/QV28Hlp.CHM"
cp "$work/ru/QV28Hlp.CHM" "$out/ru/QV28Hlp.CHM"
