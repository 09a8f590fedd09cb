// A store written by pdgen.exe, read back through profstore.dll's exports.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/testsupport/process_start.h"
#include "printer/settings/tests/dll_exports.h"
#include "tools/pdgen/default_store.h"

namespace {

using profstore::ListKind;
using profstore_test::Exports;
using profstore_test::TestFolder;

// Runs pdgen.exe from the test program's folder; its exit code.
DWORD RunPdgen(const std::wstring& file) {
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring tool = exe;
  // Keeps the folder with its trailing backslash. With no backslash, rfind gives npos, npos + 1
  // wraps to 0, and the bare tool name is left.
  tool = tool.substr(0, tool.rfind(L'\\') + 1) + L"pdgen.exe";
  // Both paths are quoted so that a space in a folder name does not split an argument.
  std::wstring command = L"\"" + tool + L"\" \"" + file + L"\"";
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!testsupport::StartProcessW(tool.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    // Differs from the 0xFFFFFFFE below, which is left when the exit code cannot be read, so a
    // failed test shows which step went wrong.
    return 0xFFFFFFFF;
  }
  // If the tool still runs after a minute, the exit code read below is STILL_ACTIVE (259), which
  // the tests see as a failure.
  WaitForSingleObject(pi.hProcess, 60000);
  DWORD code = 0xFFFFFFFE;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

// Runs the tool in its own process and compares what the exports return with what the generator's
// functions compose in this one. It then adds a watermark and runs the tool again, to show that
// the second run replaces the file instead of adding to it.
TEST(PdgenRoundTrip, TheToolsStoreReadsBackExactlyThroughTheExports) {
  Exports dll;
  ASSERT_EQ(dll.missing, 0) << dll.missingNames;
  TestFolder folder(L"pdgen-roundtrip-test");
  const std::wstring path = folder.Path(L"QV28PD.dat");
  ASSERT_EQ(RunPdgen(path), 0u);

  void* h = nullptr;
  ASSERT_EQ(dll.OpenConfigStream(path.c_str(), profstore::api::kModeReadDenyWrite, &h), 1);
  profstore::ConfigRecord config{};
  ASSERT_EQ(dll.GetConfig(h, &config, sizeof config), 1);
  profstore::ConfigRecord expected = pdgen::DefaultConfig();
  EXPECT_EQ(std::memcmp(&config, &expected, sizeof config), 0);

  struct Case {
    const char* list;
    profstore::api::GetRecordsFn Exports::*get;
    ListKind kind;
  };
  // list       export                 stream
  const Case cases[] = {
      {"bins", &Exports::GetBinName, ListKind::kBin},
      {"resolutions", &Exports::GetRes, ListKind::kRes},
      {"media", &Exports::GetMedia, ListKind::kMedia},
      {"source forms", &Exports::GetSrcForm, ListKind::kSrcForm},
      {"destination forms", &Exports::GetDstForm, ListKind::kDstForm},
  };
  for (const Case& c : cases) {
    // The names come back as stored: no message file translates English here.
    std::vector<std::uint8_t> want = pdgen::ListBytes(c.kind);
    // Sized from the expected bytes, so the export is asked for exactly the whole list.
    std::vector<std::uint8_t> got(want.size());
    ASSERT_EQ((dll.*c.get)(h, got.data(), static_cast<std::uint32_t>(got.size())), 1) << c.list;
    EXPECT_EQ(got, want) << c.list;
  }
  // Closed before the same file is opened again for writing and h takes the next handle.
  EXPECT_EQ(dll.CloseConfigStream(h), 1);

  // The other storages are there, empty.
  ASSERT_EQ(dll.OpenWMStream(path.c_str(), profstore::api::kModeReadWrite, &h), 1);
  std::vector<std::uint8_t> rec(608);
  wchar_t name[130];
  std::uint16_t n = 0;
  // -10 is the result expected when there is no entry to return; the lookup of the lost watermark
  // below expects it too.
  EXPECT_EQ(dll.FindNextWM(h, name, rec.data(), 608, &n), -10);
  // This entry is the marker that must be gone after the second run.
  ASSERT_EQ(dll.SetWaterMark(h, L"Draft", rec.data(), 608), 1);
  EXPECT_EQ(dll.CloseWMStream(h), 1);
  ASSERT_EQ(dll.OpenBGStream(path.c_str(), profstore::api::kModeReadWrite, &h), 1);
  EXPECT_EQ(dll.FindNextBG(h, rec.data(), 596, &n), -10);
  EXPECT_EQ(dll.CloseBGStream(h), 1);
  ASSERT_EQ(dll.OpenProfileStream(path.c_str(), profstore::api::kModeReadWrite, &h), 1);
  EXPECT_EQ(dll.CloseProfileStream(h), 1);

  // Run again, the tool writes a new store: the watermark is gone.
  ASSERT_EQ(RunPdgen(path), 0u);
  ASSERT_EQ(dll.OpenWMStream(path.c_str(), profstore::api::kModeReadWrite, &h), 1);
  EXPECT_EQ(dll.GetIndexFromWMName(h, L"Draft", &n), -10);
  EXPECT_EQ(dll.CloseWMStream(h), 1);
}

// With the parent folder missing, DeleteFileW reports a path error rather than a missing file, so
// WriteDefaultStore gives up and the tool exits with 1, not the 2 it uses for bad arguments.
TEST(PdgenRoundTrip, AFileThatCannotBeWrittenFails) {
  TestFolder folder(L"pdgen-roundtrip-fail");
  EXPECT_EQ(RunPdgen(folder.Path(L"no such folder\\QV28PD.dat")), 1u);
}

}  // namespace
