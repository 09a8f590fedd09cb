// Known executables of the application rule, in the order they are matched.
#include "scanner/targetapp/core/search_tables.h"

namespace targetapp {

const char kPrestoSection[] = "PrestoApp";
const char kProfileMissing[] = "NOFOUND";
const char kAppPathsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

// The two win.ini keys are the same word in the GBK and in the Big5 code page.
constexpr char kPrestoKeyGbk[] = "\xB5\xA4\xC7\xE0";
constexpr char kPrestoKeyBig5[] = "\xA4\xA6\xAB\x43";

// exe, where, key, value, cut at "%"
const KnownExecutable kKnownExecutables[] = {
    {"notepad.exe", LookupKind::kWindowsFolder, nullptr, nullptr, false},
    {"pscr40.exe", LookupKind::kProfile, kPrestoKeyGbk, nullptr, false},
    {"golive.exe", LookupKind::kRegistry, "Software\\classes\\aspfile\\shell\\edit\\command", nullptr, true},
    {"psp.exe", LookupKind::kRegistry, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\psp.exe", nullptr,
     true},
    {"painter5.exe", LookupKind::kRegistry, "Software\\CLASSES\\painterfile\\DefaultIcon", nullptr, true},
    {"pccr.exe", LookupKind::kProfile, kPrestoKeyBig5, nullptr, false},
    {"firework3.exe", LookupKind::kRegistry,
     "Software\\MicroSoft\\Windows\\CurrentVersion\\App Paths\\FireWorks.exe", nullptr, true},
    {"kodaking.exe", LookupKind::kRegistry,
     "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\kodakimg.exe", nullptr, true},
    {"hw51.exe", LookupKind::kRegistry, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\hw51.exe", nullptr,
     false},
    {"photopnt.exe", LookupKind::kRegistry, "Software\\COREL\\Applauncher", "corel PHOTO-PAINT", false},
    {"trace.exe", LookupKind::kRegistry, "Software\\COREL\\Applauncher", "corel TRACE", false},
};
const std::size_t kKnownExecutableCount = sizeof kKnownExecutables / sizeof kKnownExecutables[0];
static_assert(sizeof kKnownExecutables / sizeof kKnownExecutables[0] == 11);

}  // namespace targetapp
