// Test helper of the set-up tests: the media tree, a clean system in the
// set-up tests' own Wine prefix before each test, device installs through
// the device-installer host, and what Windows records of them.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/devinstall/devinstall.h"

namespace setuptest {

// Folders without a trailing backslash.
std::string SystemDir();
std::string WindowsDir();
std::string TempDir();
std::string DriverDir();          // <printer driver directory>\3
std::string PrintProcessorDir();
std::string ScannerHostDir();     // <Windows>\Twain_32\Corvina6\TX6200
std::string MediaRoot();          // the tree's media (tools/mediatree)

bool Exists(const std::string& path);
std::string ReadText(const std::string& path);  // empty when missing
void WriteText(const std::string& path, const std::string& text);
void RemoveTree(const std::string& path);
// A copy of a folder tree, leaving out the files whose path below `from`
// is listed.
void CopyTree(const std::string& from, const std::string& to, const std::vector<std::string>& leave_out = {});
// A copy of the media tree (in the temporary folder), leaving out the files
// whose path below the root (e.g. "Printer\\AP\\Win2KXP\\langmon.dll") is
// listed.
std::string CopyMedia(const std::string& name, const std::vector<std::string>& leave_out = {});

// HKLM ...\Setting "AutoRunPatch": set, or removed with an empty value.
void SetAutoRunPatch(const std::string& root);
// The Run value "MFP_TX6200", empty when unset.
std::string RunValue();

// The delayed operations Windows keeps for the next restart, as pairs of
// (source, target) without the "\??\" prefixes; an empty target deletes.
struct DelayedOp {
  std::string source;
  std::string target;
};
std::vector<DelayedOp> PendingRenames();
// The restart: Wine carries out the delayed operations.
void Restart();

// Both files there with the same bytes.
bool SameFile(const std::string& a, const std::string& b);

// A file beside the test program (build/<tree>/bin).
std::string BinFile(const char* name);

// The scanner installed from an INF by the host.
devinstall::Report InstallScanner(const std::string& inf, DI_FUNCTION function = DIF_INSTALLDEVICE);

// The printer installed from a media root's printer INF by the host.
devinstall::Report InstallPrinter(const std::string& media_root, DI_FUNCTION function = DIF_INSTALLDEVICE);

// The host's installation went through: printhook asked for post-processing
// and answered 0 in it.
void ExpectInstalled(const devinstall::Report& report);

// Each test starts from a system without the package: no set-up files, no
// driver files, no staging area, no pending renames, no Run value, no
// AutoRunPatch, an empty spooler and no source list; programs the set-up
// would start are not started (QTEST_LAUNCH).
class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override;
};

}  // namespace setuptest
