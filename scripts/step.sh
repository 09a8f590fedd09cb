# Sourced by the scripts that build before they run: step NAME COMMAND...
# runs one step quietly; when it fails, it says which step and shows its
# errors (a build's failed commands, else the end of its output) and ends
# the script.
step() {
  name=$1
  shift
  log=$(mktemp)
  if ! "$@" >"$log" 2>&1; then
    script=${0##*/}
    echo "${script%.sh}: $name failed:" >&2
    if grep -q '^FAILED:' "$log"; then sed -n '/^FAILED:/,$p' "$log" | head -n 80 >&2; else tail -n 40 "$log" >&2; fi
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
}
