// Test helper (Windows): the ANSI code page a run of a translation test
// program was started for.
#pragma once

#include <windows.h>

namespace trtest {

// The code page the build named for this run (Q_CODE_PAGE: 1252, or 932 and
// 1255 for the re-runs under the Japanese and Hebrew locales). A process
// whose ANSI code page is another one, or a run that names none, fails the
// calling test: a locale that did not switch must not pass as a test of it.
UINT RunCodePage();

}  // namespace trtest
