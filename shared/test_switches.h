// Test switches: environment values (QTEST_*) with which the tests under
// Wine answer message boxes and file dialogs or make time virtual. They
// exist only in builds configured with Q_TEST_SWITCHES (the native and
// win64 trees); the shipped i686 deliverables contain no switch at all.
// doc/test-switches.md lists every switch.
#pragma once

#include <string>

namespace qtest {

// The value of switch `name` (e.g. "QTEST_MESSAGEBOX") or an empty string
// when it is unset or switches are compiled out. Read on every call.
std::string Switch(const char* name);

// True when the build has switches compiled in.
bool SwitchesBuilt();

}  // namespace qtest
