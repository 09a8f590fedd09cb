#!/bin/sh
# CTest's way into wine-run.sh: a test's output goes through a file of its
# own (see there), so nothing the test leaves behind can hold CTest's pipes.
# Every test has a time limit (Q_TEST_TIMEOUT, set with it by
# cmake/Project.cmake's q_test_limit); one whose environment lost it keeps
# the default there, so that its program is still ended in time.
: "${Q_TEST_TIMEOUT:=600}"
Q_TEST_STARTED=$(date +%s)
export Q_TEST_TIMEOUT Q_TEST_STARTED
Q_WINE_OUTPUT_FILE=1 exec sh "$(dirname "$0")/wine-run.sh" "$@"
