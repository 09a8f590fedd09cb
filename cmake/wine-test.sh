#!/bin/sh
# CTest's way into wine-run.sh: a test's output goes through a file of its
# own (see there), so nothing the test leaves behind can hold CTest's pipes.
Q_WINE_OUTPUT_FILE=1 exec sh "$(dirname "$0")/wine-run.sh" "$@"
