// The stand-in spooler's installation functions: AddPrinterDriver takes the
// driver's files into the version folder, AddMonitor and AddPrintProcessor
// need their libraries in place, and the print processor directory.
#include "platform/winspool/tests/spool_fixture.h"

#include "platform/winspool/admin/spooladmin.h"

namespace {

using namespace spooltest;

// Drives the installation calls against a freshly reset database and judges them by return value,
// last error, the files on disk and the database read back at the end. Calls that need a file are
// tried first without it and again once PutFile has placed it, so the refusal is tied to the
// missing file alone. Files are left in real spooler and system folders, so leftovers of an
// earlier run are deleted before the failing call is made.
void PutFile(const std::wstring& path, const char* text) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD n;
  ::WriteFile(f, text, static_cast<DWORD>(strlen(text)), &n, nullptr);
  CloseHandle(f);
}

// Any failed attribute lookup counts as missing, and a folder counts as present.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST_F(SpoolTest, PrintProcessorDirectoryAndRegistration) {
  char dir[MAX_PATH];
  DWORD needed = 0;
  EXPECT_FALSE(GetPrintProcessorDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dir), 1, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  ASSERT_TRUE(GetPrintProcessorDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dir), sizeof dir, &needed));
  // The ANSI call counts bytes with the terminator, so a path of 40 characters reports 41.
  EXPECT_EQ(needed, strlen(dir) + 1);
  wchar_t wdir[MAX_PATH];
  ASSERT_TRUE(GetPrintProcessorDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(wdir), sizeof wdir, &needed));
  EXPECT_EQ(std::wstring(wdir), spooladmin::PrintProcessorFolder());
  // The refused call must leave wdir untouched, because the paths below are still built from it.
  EXPECT_FALSE(GetPrintProcessorDirectoryW(nullptr, const_cast<LPWSTR>(L"Windows 4.0"), 1,
                                           reinterpret_cast<BYTE*>(wdir), sizeof wdir, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ENVIRONMENT));

  DeleteFileW((std::wstring(wdir) + L"\\qtestproc.dll").c_str());
  EXPECT_FALSE(AddPrintProcessorA(nullptr, nullptr, const_cast<LPSTR>("qtestproc.dll"), const_cast<LPSTR>("QProc")));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // Four bytes of text are enough for the retry to succeed, so the library has to be present but
  // not loadable.
  PutFile(std::wstring(wdir) + L"\\qtestproc.dll", "proc");
  EXPECT_TRUE(AddPrintProcessorA(nullptr, nullptr, const_cast<LPSTR>("qtestproc.dll"), const_cast<LPSTR>("QProc")));

  wchar_t system_dir[MAX_PATH];
  GetSystemDirectoryW(system_dir, MAX_PATH);
  const std::wstring monitor_file = std::wstring(system_dir) + L"\\qtestmon_install.dll";
  DeleteFileW(monitor_file.c_str());
  MONITOR_INFO_2W monitor = {const_cast<LPWSTR>(L"Q Monitor"), nullptr, const_cast<LPWSTR>(L"qtestmon_install.dll")};
  EXPECT_FALSE(AddMonitorW(nullptr, 2, reinterpret_cast<BYTE*>(&monitor)));
  // A missing monitor library gives a different error from a missing print processor, which
  // reported ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  PutFile(monitor_file, "monitor");
  EXPECT_TRUE(AddMonitorW(nullptr, 2, reinterpret_cast<BYTE*>(&monitor)));
  // The same record a second time is refused, so a monitor name registers once.
  EXPECT_FALSE(AddMonitorW(nullptr, 2, reinterpret_cast<BYTE*>(&monitor)));
  EXPECT_EQ(GetLastError(), 3006u);  // ERROR_PRINT_MONITOR_ALREADY_INSTALLED
  EXPECT_FALSE(AddMonitorW(nullptr, 1, reinterpret_cast<BYTE*>(&monitor)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
  DeleteFileW(monitor_file.c_str());

  qspool::Database db;
  ASSERT_TRUE(spooladmin::ReadDatabase(&db));
  // Registered as "QProc" and found as "qproc": module names are matched without regard to case.
  ASSERT_NE(qspool::FindModule(db.print_processors, u"qproc"), nullptr);
  EXPECT_EQ(qspool::FindModule(db.print_processors, u"qproc")->file, u"qtestproc.dll");
  ASSERT_NE(qspool::FindModule(db.monitors, u"Q Monitor"), nullptr);
  EXPECT_EQ(qspool::FindModule(db.monitors, u"Q Monitor")->file, u"qtestmon_install.dll");
}

TEST_F(SpoolTest, AddPrinterDriverTakesItsFilesIntoTheVersionFolder) {
  const std::wstring dir = spooladmin::DriverDirectory();
  const std::wstring three = spooladmin::DriverFolder();
  for (const wchar_t* name : {L"qdrv.dll", L"qui.dll", L"qdata.dat", L"qdep.dll"}) {
    // A copy left in the version folder would make the later existence checks pass without any
    // installation.
    DeleteFileW((three + L"\\" + name).c_str());
    PutFile(dir + L"\\" + name, "file");
  }
  DRIVER_INFO_3W info = {};
  info.cVersion = 3;
  info.pName = const_cast<LPWSTR>(L"Q Driver");
  info.pDriverPath = const_cast<LPWSTR>(L"qdrv.dll");
  info.pDataFile = const_cast<LPWSTR>(L"qdata.dat");
  info.pConfigFile = const_cast<LPWSTR>(L"qui.dll");
  // The list ends with an empty string: the written \0 closes the last name and the literal's own
  // terminator closes the list.
  info.pDependentFiles = const_cast<LPWSTR>(L"qdep.dll\0qmissing.dll\0");
  info.pMonitorName = const_cast<LPWSTR>(L"Q Monitor");
  EXPECT_FALSE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&info)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  info.pDependentFiles = const_cast<LPWSTR>(L"qdep.dll\0");
  // The retry uses the same source files, so the refused call must not have left them in a state
  // that blocks it.
  ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&info)));
  for (const wchar_t* name : {L"qdrv.dll", L"qui.dll", L"qdata.dat", L"qdep.dll"}) {
    EXPECT_TRUE(Exists(three + L"\\" + name)) << name;
    // The files are moved, not copied: the upper folder no longer holds them.
    EXPECT_FALSE(Exists(dir + L"\\" + name)) << name;
  }
  info.pName = nullptr;
  EXPECT_FALSE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&info)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  qspool::Database db;
  ASSERT_TRUE(spooladmin::ReadDatabase(&db));
  // pEnvironment was left null, and the driver is filed under "Windows NT x86".
  const qspool::Driver* d = qspool::FindDriver(db, u"q driver", u"Windows NT x86");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->monitor, u"Q Monitor");
  EXPECT_EQ(d->dependent_files, std::vector<std::u16string>{u"qdep.dll"});
}

}  // namespace
