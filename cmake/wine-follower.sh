# Sourced by wine-run.sh: a test program's output, written into a file of
# its own and followed from there to CTest's pipe.
#
# A program that starts others (a set-up starting the status monitor) hands
# them its standard handles, and the first window program of a prefix hands
# its error handle on to Wine's desktop process, which may outlive the test.
# CTest waits for every holder of its pipes, so the program writes into a
# file that is followed to the pipe until the program itself ends: what it
# left behind holds only the file. (What the program itself starts ends
# with it: a test program runs in a job of its own,
# platform/testsupport/test_job.cpp.)
#
# The follower and the watchdog (wine-watchdog.sh) also see wine-run.sh's
# shell end, however it ends: a pipe only the shell writes to (descriptor 5;
# they read descriptor 4) ends with it, so a shell killed alone leaves no
# follower on CTest's pipe.
#
#   follower_open; (the program started, writing into $output; the
#   watchdog started) follower_start; ... follower_end

# follower_open: the output file ($output) and the shell's pipe.
follower_open() {
  output=$(mktemp)
  alive=$(mktemp -u)
  mkfifo "$alive"
  exec 5<>"$alive" 4<"$alive"
  rm -f "$alive"
}

# follower_start: the follower, in the background ($follower). It ends once
# the program and every line after it are written (follower_end: the shell
# lets go of the pipe), or with the shell; CTest's end of the shell ends it
# at once.
follower_start() {
  cat <&4 >/dev/null 4<&- 5>&- 7<&- 8>&- &
  keeper=$!
  tail -n +1 -s 0.2 -f --pid=$keeper "$output" 4<&- 5>&- 7<&- 8>&- &
  follower=$!
  exec 4<&-
  trap 'kill $keeper $follower 2>/dev/null; exit 143' TERM INT
}

# follower_end: once the last line is in the file, the follower's last
# lines out.
follower_end() {
  exec 5>&-
  wait $follower 2>/dev/null
}
