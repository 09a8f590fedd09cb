# Sourced by wine-run.sh: what a test program changed in its Wine prefix that
# the programs after it read, put back once it has ended, whatever way it
# ended. Needs WINEPREFIX and $wine (the Wine loader). wine-run.sh calls
# put_back_begin before the program and put_back "$journal" after it.
#
# - The user values it set (testsupport::ScopedUserValue): before it sets one
#   it writes the way to put it back as a line "key<TAB>name<TAB>-" (to
#   delete) or "key<TAB>name<TAB>TYPE<TAB>DATA" into a file of the folder
#   Q_REG_JOURNAL names, and deletes the file once it put the value back
#   itself; what is left there is put back here, last written first.
# - The package's registry key (tests holding the shared_objects lock): a
#   program that did not end of itself (a crash, the time limit's kill) may
#   have left any value in it; a note "package-key" has the key deleted, with
#   the page copies of the language monitor it ran.
#
# Each shell's journal is a folder of its own, locked (flock, descriptor 7)
# by the shell and what it leaves to watch its program, for as long as the
# program may write to it. A folder that nobody holds is left over from a
# shell that is gone (ended by CTest's own limit, or killed, before it could
# put back), whichever process now has that shell's id: the next shell puts
# it back.
journals="$WINEPREFIX.user-values"
package_key='HKLM\SOFTWARE\Vantor TX6200 Multifunction'

# Wine's registry tool, holding none of the shell's descriptors (its locks,
# the pipe whose end its followers wait for): a process Wine starts from it
# could keep them for ever.
reg_tool() {
  "$wine" reg "$@" </dev/null >/dev/null 2>&1 4<&- 5>&- 6<&- 7<&- 8>&-
}

# put_back folder: what the folder's notes say, done, and the folder gone.
put_back() {
  folder=$1
  for note in $(ls -r "$folder" 2>/dev/null); do
    case $note in
      *.txt)
        IFS=$(printf '\t') read -r key name type data <"$folder/$note" || true
        if [ "$type" = - ]; then
          reg_tool delete "HKCU\\$key" /v "$name" /f
          echo "wine-run.sh: HKCU\\$key\\$name deleted again (the test had set it)"
        else
          reg_tool add "HKCU\\$key" /v "$name" /t "$type" /d "$data" /f
          echo "wine-run.sh: HKCU\\$key\\$name put back to $type $data (the test had changed it)"
        fi
        ;;
      package-key)
        reg_tool delete "$package_key" /f
        echo "wine-run.sh: $package_key deleted (its program did not end of itself)"
        for copies in "$WINEPREFIX"/drive_c/windows/temp/lmcopy-* "$WINEPREFIX"/drive_c/users/*/Temp/lmcopy-* \
                      "$WINEPREFIX"/drive_c/users/*/AppData/Local/Temp/lmcopy-*; do
          [ -e "$copies" ] && rm -rf "$copies" && echo "wine-run.sh: page copies ${copies##*/} deleted"
        done
        ;;
    esac
    rm -f "$folder/$note"
  done
  rmdir "$folder" 2>/dev/null || true
}

# put_back_left: every journal that no shell holds, put back. A folder still
# being made (new.*) is its maker's; one is taken by one shell only: it is
# locked, then renamed away from the others' reach.
put_back_left() {
  taken=0
  for folder in "$journals"/*; do
    [ -d "$folder" ] || continue
    case ${folder##*/} in new.*) continue ;; esac
    exec 6<"$folder" || continue
    if flock -n 6; then
      taken=$((taken + 1))
      mv "$folder" "$journals/taken.$$.$taken" 2>/dev/null && put_back "$journals/taken.$$.$taken"
    fi
    exec 6<&-
  done 2>/dev/null
}

# journal_open: this shell's journal, held on descriptor 7 (what the shell
# starts that must not hold it closes it), its folder in $journal. Locked
# before it takes the name the others look at.
journal_open() {
  mkdir -p "$journals"
  made=$(mktemp -d "$journals/new.$$.XXXXXX")
  exec 7<"$made"
  flock 7
  journal="$journals/shell.${made##*/new.}"
  mv "$made" "$journal"
}

# put_back_begin: before a program runs, what it will have put back after
# it: the journals of shells that are gone put back, this shell's opened
# (Q_REG_JOURNAL gives it to the program, as Wine names the folder), and a
# note to delete the package's key where the test shares it (it holds the
# shared_objects lock, Q_SHARED_OBJECTS_TAKEN), which a program that ends
# of itself takes away. The printer driver folder (tests holding the
# driver_folder lock) starts empty: each such test installs what it needs.
put_back_begin() {
  put_back_left
  journal_open
  export Q_REG_JOURNAL="Z:$journal"
  if [ -n "${Q_DRIVER_FOLDER_TAKEN:-}" ]; then
    rm -rf "$WINEPREFIX/drive_c/windows/system32/spool/drivers/W32x86/3"
  fi
  [ -n "${Q_SHARED_OBJECTS_TAKEN:-}" ] && : >"$journal/package-key"
  return 0
}
