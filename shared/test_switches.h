// Test switches: environment values (QTEST_*) with which the tests under
// Wine answer message boxes and file dialogs or make time virtual. They
// exist only in trees configured with Q_TEST_SWITCHES (native and win64,
// where tests run); in the shipped i686 deliverables Switch() is an empty
// inline function, so no switch name reaches the binary (the import check
// looks). doc/test-switches.md lists every switch.
#pragma once

#include <string>

namespace qtest {

#ifdef Q_TEST_SWITCHES
// The value of switch `name` (e.g. "QTEST_MESSAGEBOX") in UTF-8, or an empty
// string when it is unset or empty. Read on every call.
std::string Switch(const char* name);
inline bool SwitchesBuilt() { return true; }
#else
inline std::string Switch(const char*) { return std::string(); }
inline bool SwitchesBuilt() { return false; }
#endif

}  // namespace qtest
