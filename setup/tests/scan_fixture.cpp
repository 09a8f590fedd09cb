// Test helper of the scanner set-up tests.
#include "setup/tests/scan_fixture.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

namespace setuptest {
namespace {

// Prepares the machine for a scanner set-up test and reads back what the set-up left on it.
// MediaOnDriveD lays out the media, and the readers for shortcuts, call records and the INF store
// turn results into plain values. ScanSetupTest::SetUp uses the same lookups to delete what an
// earlier test left. The state they share is on disk, in fixed places, so two of these tests must
// not run at the same time.
constexpr char kDriveRoot[] = "D:\\Finch";

// TRUE has the shell create the folder if it does not exist yet. A failure gives an empty string.
std::string ShellFolder(int csidl) {
  char path[MAX_PATH] = {};
  return SHGetSpecialFolderPathA(nullptr, path, csidl, TRUE) ? std::string(path) : std::string();
}

}  // namespace

std::string MediaOnDriveD(const std::vector<std::string>& leave_out) {
  // Without this, a file named in leave_out could survive from an earlier test's copy.
  RemoveTree(kDriveRoot);
  CopyTree(MediaRoot(), kDriveRoot, leave_out);
  CopyFileA((std::string(kDriveRoot) + "\\Scanner\\Win2KXP\\scanhook.inf").c_str(), ScannerInfOnD().c_str(), FALSE);
  return kDriveRoot;
}

std::string ScannerInfOnD() { return std::string(kDriveRoot) + "\\Scanner\\Win2KXP\\scanner.inf"; }

std::string StiCalls() { return ReadText(TempDir() + "\\qstienroll_calls.txt"); }
std::string ExtensionCalls() { return ReadText(TempDir() + "\\qsetup_calls.txt"); }

std::string CommonDesktop() { return ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY); }
std::string CommonPrograms() { return ShellFolder(CSIDL_COMMON_PROGRAMS); }

LinkInfo ReadLink(const std::string& file) {
  LinkInfo info;
  const HRESULT com = CoInitialize(nullptr);
  IShellLinkA* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                 reinterpret_cast<void**>(&link)))) {
    IPersistFile* persist = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
      // Widens one char at a time, which suits ASCII paths.
      const std::wstring wide(file.begin(), file.end());
      if (SUCCEEDED(persist->Load(wide.c_str(), STGM_READ))) {
        char text[MAX_PATH] = {};
        // Set as soon as the file loads, so a shortcut whose path or arguments cannot be read
        // still counts as loaded.
        info.loaded = true;
        if (SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH))) info.path = text;
        text[0] = '\0';
        if (SUCCEEDED(link->GetArguments(text, MAX_PATH))) info.arguments = text;
        text[0] = '\0';
        if (SUCCEEDED(link->GetIconLocation(text, MAX_PATH, &info.icon_index))) info.icon = text;
      }
      persist->Release();
    }
    link->Release();
  }
  // A successful CoInitialize needs its CoUninitialize, also when COM was already running on this
  // thread (S_FALSE); a failed one must not have it.
  if (SUCCEEDED(com)) CoUninitialize();
  return info;
}

std::vector<std::string> PrinterInfsInStore() {
  std::vector<std::string> found;
  const std::string printer_inf = ReadText(MediaRoot() + "\\Printer\\Win2KXP\\printhook.inf");
  const std::string store = WindowsDir() + "\\inf";
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA((store + "\\*.inf").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return found;
  do {
    const std::string path = store + "\\" + entry.cFileName;
    // Copies are recognised by content, since the store gives INFs names of its own. If the
    // media's INF reads as empty nothing matches; otherwise an empty INF in the store would be
    // listed, and SetUp deletes what is listed.
    if (!printer_inf.empty() && ReadText(path) == printer_inf) found.push_back(path);
  } while (FindNextFileA(find, &entry));
  FindClose(find);
  return found;
}

std::string InfOriginalFile(const std::string& inf) {
  // Cuts four characters, so the name must end in an extension such as .inf. The path is what
  // follows the first line feed, less trailing line ends and zero bytes.
  const std::string pnf = ReadText(inf.substr(0, inf.size() - 4) + ".pnf");
  const std::size_t line = pnf.find('\n');
  if (line == std::string::npos) return "";
  std::string path = pnf.substr(line + 1);
  while (!path.empty() && (path.back() == '\r' || path.back() == '\n' || path.back() == '\0')) path.pop_back();
  return path;
}

bool SamePath(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

void ScanSetupTest::SetUp() {
  SetupTest::SetUp();
  const std::string sys = SystemDir();
  for (const char* name : {"ScanAssist02Ex.dll", "ScanAssist02.dll", "scanhook.dll", "StiBridge.dll"}) {
    RemoveTree(sys + "\\" + name);
  }
  RemoveTree(TempDir() + "\\qstienroll_calls.txt");
  RemoveTree(CommonDesktop() + "\\TX6200 Scan.lnk");
  RemoveTree(CommonPrograms() + "\\Vantor TX6200");
  // Each INF goes together with its .pnf, which InfOriginalFile would otherwise still read.
  for (const std::string& inf : PrinterInfsInStore()) {
    RemoveTree(inf);
    RemoveTree(inf.substr(0, inf.size() - 4) + ".pnf");
  }
  ASSERT_TRUE(CopyFileA(BinFile("StiEnroll.dll").c_str(), (sys + "\\StiEnroll.dll").c_str(), FALSE));
}

}  // namespace setuptest
