// The stand-in spooler's printer functions against their Windows contract:
// OpenPrinter, GetPrinter, EnumPrinters, SetPrinter, printer data, driver
// information and folder, default printer, DocumentProperties, and Wine's
// common dialogs on top of them.
#include "platform/winspool/tests/spool_fixture.h"

#include <commdlg.h>

#include "shared/win/proc_lookup.h"

namespace {

using namespace spooltest;

// Checks the printer-level calls on the fixture's two printers, mostly by asking for a size,
// fetching the record and comparing its fields, then making the same call with one bad argument.
// Changes are read back through a second call, another handle or the spooladmin helpers, so that a
// success code alone is not taken as proof. kPrinter carries a full device record while kOther has
// none, which covers both the stored and the missing case. The ANSI calls are compared with the
// same data as the wide ones. ComputerName supplies the local server prefix used in printer and
// server names.
std::wstring ComputerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD n = MAX_COMPUTERNAME_LENGTH + 1;
  GetComputerNameW(name, &n);
  return std::wstring(name, n);
}

// Cuts each wide character down to one byte, which suits the plain ASCII names it is given in
// failure messages.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// Names match without regard to case and may carry this computer's name as a server prefix.
// Another server, an unknown printer and a job that is not in the queue share one error.
TEST_F(SpoolTest, OpenPrinterNames) {
  struct Case {
    std::wstring name;
    DWORD error;  // 0: opens
  };
  //  printer name                                  error
  const Case cases[] = {
      {kPrinter, 0},
      {L"tx6200 PRINTER", 0},
      {L"\\\\" + ComputerName() + L"\\" + kPrinter, 0},
      {L"\\\\ELSEWHERE\\" + std::wstring(kPrinter), ERROR_INVALID_PRINTER_NAME},
      {L"No Such Printer", ERROR_INVALID_PRINTER_NAME},
      {std::wstring(kPrinter) + L", Job 77", ERROR_INVALID_PRINTER_NAME},
  };
  for (const Case& c : cases) {
    Printer p(c.name.c_str());
    EXPECT_EQ(p.ok(), c.error == 0) << Narrow(c.name);
    // Printer keeps 0 as its error after a successful open, so one expected value covers both
    // outcomes.
    EXPECT_EQ(p.error(), c.error) << Narrow(c.name);
  }
  HANDLE h = nullptr;
  EXPECT_FAILS_WITH(OpenPrinterW(const_cast<LPWSTR>(kPrinter), nullptr, nullptr), ERROR_INVALID_PARAMETER);
  PRINTER_DEFAULTSW bad_type = {const_cast<LPWSTR>(L"PSCRIPT1"), nullptr, 0};
  // A bad default datatype fails the open itself, and the handle variable must stay null.
  EXPECT_FAILS_WITH(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, &bad_type), ERROR_INVALID_DATATYPE);
  EXPECT_EQ(h, nullptr);
  ASSERT_TRUE(OpenPrinterA(const_cast<LPSTR>("TX6200 Printer"), &h, nullptr));
  EXPECT_TRUE(ClosePrinter(h));

  // No name: the local server, which has no printer's information.
  ASSERT_TRUE(OpenPrinterW(nullptr, &h, nullptr));
  DWORD needed = 0;
  BYTE buf[8];
  // The server handle is valid, as the ClosePrinter below shows, but a printer's record asked of
  // it is refused as if the handle were bad.
  EXPECT_FAILS_WITH(GetPrinterW(h, 2, nullptr, 0, &needed), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(L"X"), nullptr, buf, sizeof buf, &needed), DWORD{ERROR_NOT_SUPPORTED});
  EXPECT_TRUE(ClosePrinter(h));
}

// A database file that cannot be read is reported and left as it is.
TEST_F(SpoolTest, DamagedDatabaseIsReportedNotOverwritten) {
  const std::wstring file = spooladmin::DatabaseDirectory() + L"\\spooler.db";
  // CREATE_ALWAYS empties the database the fixture has just built, so only the damaged text
  // written next remains.
  HANDLE f = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  // 12 bytes of header line and 8 of a "printer" line with nothing after the word, 20 in all.
  WriteFile(f, "qspool-db 1\nprinter\n", 20, &written, nullptr);
  CloseHandle(f);
  HANDLE h = nullptr;
  EXPECT_FAILS_WITH(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, nullptr), ERROR_FILE_CORRUPT);
  DWORD needed = 0;
  DWORD count = 0;
  // The damage is reported even by a size query, ahead of any "buffer too small" answer.
  EXPECT_FAILS_WITH(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count), ERROR_FILE_CORRUPT);
  // A change has to fail as well, as saving it would replace the file and lose whatever could
  // still be recovered.
  EXPECT_FALSE(spooladmin::SetPrinterDword(kPrinter, L"X", 1));
  f = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  char text[64] = {};
  DWORD read = 0;
  ReadFile(f, text, sizeof text, &read, nullptr);
  CloseHandle(f);
  EXPECT_EQ(std::string(text, read), "qspool-db 1\nprinter\n");
  // Reset is the way out: it replaces the damaged file with an empty database. The printer is then
  // unknown instead of unreadable.
  EXPECT_TRUE(spooladmin::Reset());
  EXPECT_TRUE(Printer(kPrinter).error() == ERROR_INVALID_PRINTER_NAME);
}

TEST_F(SpoolTest, HandlesThatAreNotOursAreRefused) {
  Printer open(kPrinter);
  ASSERT_TRUE(open.ok());
  HANDLE closed = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &closed, nullptr));
  ASSERT_TRUE(ClosePrinter(closed));
  int not_a_handle = 0;
  // Null, a readable address that was never given out, the usual invalid value and a handle
  // already closed. No printer is opened inside the loop, so the closed value cannot have been
  // handed out again.
  for (HANDLE h : {HANDLE(nullptr), HANDLE(&not_a_handle), INVALID_HANDLE_VALUE, closed}) {
    DWORD n = 0;
    BYTE buf[16] = {};
    EXPECT_FAILS_WITH(ClosePrinter(h), ERROR_INVALID_HANDLE);
    EXPECT_FAILS_WITH(GetPrinterW(h, 2, buf, sizeof buf, &n), ERROR_INVALID_HANDLE);
    EXPECT_FAILS_WITH(SetPrinterW(h, 0, nullptr, PRINTER_CONTROL_PAUSE), ERROR_INVALID_HANDLE);
    EXPECT_FAILS_WITH(GetPrinterDriverW(h, nullptr, 2, buf, sizeof buf, &n), ERROR_INVALID_HANDLE);
    EXPECT_FAILS_WITH(WritePrinter(h, buf, 1, &n), ERROR_INVALID_HANDLE);
    DOC_INFO_1W doc = {const_cast<LPWSTR>(L"d"), nullptr, nullptr};
    EXPECT_FAILS_WITH(StartDocPrinterW(h, 1, reinterpret_cast<BYTE*>(&doc)), ERROR_INVALID_HANDLE);
    EXPECT_FAILS_WITH(EndDocPrinter(h), ERROR_INVALID_HANDLE);
    EXPECT_FAILS_WITH(GetJobW(h, 1, 1, buf, sizeof buf, &n), ERROR_INVALID_HANDLE);
    EXPECT_FAILS_WITH(SetJobW(h, 1, 0, nullptr, JOB_CONTROL_DELETE), ERROR_INVALID_HANDLE);
    // This call returns its error directly, so the macro that checks GetLastError does not fit.
    EXPECT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(L"X"), nullptr, buf, sizeof buf, &n), DWORD{ERROR_INVALID_HANDLE});
  }
  DWORD needed = 0;
  GetPrinterW(open.get(), 2, nullptr, 0, &needed);
  EXPECT_GT(needed, sizeof(PRINTER_INFO_2W));  // the open handle still works
}

TEST_F(SpoolTest, GetPrinterLevels) {
  Printer p(kPrinter);
  ASSERT_TRUE(p.ok());
  DWORD needed = 0;
  EXPECT_FAILS_WITH(GetPrinterW(p.get(), 2, nullptr, 0, &needed), ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> buf(needed);
  // One byte short is still refused, and the needed size must come back unchanged for the next
  // call.
  EXPECT_FAILS_WITH(GetPrinterW(p.get(), 2, buf.data(), needed - 1, &needed), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(buf.size(), needed);
  ASSERT_TRUE(GetPrinterW(p.get(), 2, buf.data(), needed, &needed));
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
  EXPECT_STREQ(info->pPrinterName, kPrinter);
  EXPECT_STREQ(info->pPortName, L"USB001");
  EXPECT_STREQ(info->pDriverName, spooladmin::kDriverName);
  EXPECT_STREQ(info->pPrintProcessor, L"WinPrint");
  EXPECT_STREQ(info->pDatatype, L"RAW");
  EXPECT_EQ(info->pServerName, nullptr);
  // The fixture sets neither port nor attributes for this printer, so these values are the
  // defaults of PrinterSetup.
  EXPECT_EQ(info->Attributes, DWORD{PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS});
  EXPECT_EQ(info->Status, 0u);
  EXPECT_EQ(info->cJobs, 0u);
  ASSERT_NE(info->pDevMode, nullptr);
  const std::vector<std::uint8_t> record = DefaultRecord();
  EXPECT_EQ(std::memcmp(info->pDevMode, record.data(), record.size()), 0);
  const BYTE* end = buf.data() + buf.size();
  // The device record has to end inside the caller's buffer, private part included, because needed
  // is the only size the caller learns.
  EXPECT_TRUE(reinterpret_cast<const BYTE*>(info->pDevMode) + record.size() <= end);

  std::vector<BYTE> one = Query([&](BYTE* b, DWORD cb, DWORD* n) { return GetPrinterW(p.get(), 1, b, cb, n); });
  ASSERT_FALSE(one.empty());
  const auto* info1 = reinterpret_cast<const PRINTER_INFO_1W*>(one.data());
  EXPECT_STREQ(info1->pName, kPrinter);
  // The trailing comma is followed by the comment, which is empty for this printer.
  EXPECT_EQ(std::wstring(info1->pDescription), std::wstring(kPrinter) + L"," + spooladmin::kDriverName + L",");

  // The ANSI record: text in the code page, the DEVMODE in its ANSI form
  // with the driver's private part unchanged.
  std::vector<BYTE> ansi = Query([&](BYTE* b, DWORD cb, DWORD* n) { return GetPrinterA(p.get(), 2, b, cb, n); });
  ASSERT_FALSE(ansi.empty());
  const auto* infoA = reinterpret_cast<const PRINTER_INFO_2A*>(ansi.data());
  EXPECT_STREQ(infoA->pPrinterName, "TX6200 Printer");
  ASSERT_NE(infoA->pDevMode, nullptr);
  EXPECT_EQ(infoA->pDevMode->dmSize, sizeof(DEVMODEA));
  EXPECT_STREQ(reinterpret_cast<const char*>(infoA->pDevMode->dmDeviceName), "TX6200 Printer");
  EXPECT_EQ(infoA->pDevMode->dmPaperSize, 9);
  // The private 172 bytes start at offset 220 in the wide record but right after the shorter
  // DEVMODEA in the ANSI one, so only their position moves.
  EXPECT_EQ(std::memcmp(reinterpret_cast<const BYTE*>(infoA->pDevMode) + sizeof(DEVMODEA), record.data() + 220, 172), 0);

  EXPECT_FAILS_WITH(GetPrinterW(p.get(), 3, buf.data(), needed, &needed), ERROR_INVALID_LEVEL);
  EXPECT_FAILS_WITH(GetPrinterW(p.get(), 2, buf.data(), needed, nullptr), RPC_X_NULL_REF_POINTER);
  // A null buffer is accepted only with a size of 0; with a claimed size it is an error of its own
  // and not a size query.
  EXPECT_FAILS_WITH(GetPrinterW(p.get(), 2, nullptr, 64, &needed), ERROR_INVALID_USER_BUFFER);
}

TEST_F(SpoolTest, EnumPrintersSelections) {
  struct Case {
    DWORD flags;
    const wchar_t* name;
    std::vector<std::wstring> printers;
  };
  // Kept in a variable of its own because the table below stores its c_str pointer.
  const std::wstring local_server = L"\\\\" + ComputerName();
  //  flags                                          server name            printers listed
  const Case cases[] = {
      {PRINTER_ENUM_LOCAL, nullptr, {kPrinter, kOther}},
      {PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, {kPrinter, kOther}},
      {PRINTER_ENUM_NAME, local_server.c_str(), {kPrinter, kOther}},
      {PRINTER_ENUM_DEFAULT, nullptr, {kPrinter}},
      {PRINTER_ENUM_NETWORK, nullptr, {}},
  };
  for (const Case& c : cases) {
    for (DWORD level : {1u, 2u}) {
      DWORD needed = 0;
      // Starts at an impossible count to show that the size query sets it to 0.
      DWORD count = 99;
      const BOOL sized = EnumPrintersW(c.flags, const_cast<LPWSTR>(c.name), level, nullptr, 0, &needed, &count);
      std::vector<BYTE> buf(needed);
      // An empty list needs no buffer, so the first call already succeeds and there is no second
      // one.
      if (c.printers.empty()) {
        EXPECT_TRUE(sized) << c.flags;
      } else {
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INSUFFICIENT_BUFFER});
        EXPECT_EQ(count, 0u);
        ASSERT_TRUE(EnumPrintersW(c.flags, const_cast<LPWSTR>(c.name), level, buf.data(), needed, &needed, &count));
      }
      ASSERT_EQ(count, c.printers.size()) << c.flags << " level " << level;
      for (DWORD i = 0; i < count; ++i) {
        const wchar_t* name = level == 1 ? reinterpret_cast<const PRINTER_INFO_1W*>(buf.data())[i].pName
                                         : reinterpret_cast<const PRINTER_INFO_2W*>(buf.data())[i].pPrinterName;
        // The order counts too: printers are listed as they were added.
        EXPECT_EQ(std::wstring(name), c.printers[i]) << c.flags << " level " << level;
      }
    }
  }
  // The status monitor's search: local level-2 records in ANSI.
  std::vector<BYTE> ansi;
  DWORD count = 0;
  ansi = Query([&](BYTE* b, DWORD cb, DWORD* n) { return EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, b, cb, n, &count); });
  ASSERT_EQ(count, 2u);
  EXPECT_STREQ(reinterpret_cast<const PRINTER_INFO_2A*>(ansi.data())[0].pDriverName, "Vantor TX6200 Series MFP");
  // The fixture gives this printer no device record, so callers have to be ready for a null
  // pDevMode.
  EXPECT_EQ(reinterpret_cast<const PRINTER_INFO_2A*>(ansi.data())[1].pDevMode, nullptr);

  DWORD needed = 0;
  EXPECT_FAILS_WITH(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, nullptr),
                    RPC_X_NULL_REF_POINTER);
  EXPECT_FAILS_WITH(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 5, nullptr, 0, &needed, &count), ERROR_INVALID_LEVEL);
  EXPECT_FAILS_WITH(EnumPrintersW(PRINTER_ENUM_NAME, const_cast<LPWSTR>(L"\\\\ELSEWHERE"), 2, nullptr, 0, &needed,
                                  &count),
                    ERROR_INVALID_NAME);
}

// What the driver's property page does to save its settings as the
// printer's default, and what a user without administration rights meets.
TEST_F(SpoolTest, SetPrinterNeedsAdministration) {
  {
    Printer user(kPrinter);
    // Opening with no access asked for succeeds; the refusal comes only when the handle is used to
    // change the printer.
    EXPECT_FAILS_WITH(SetPrinterW(user.get(), 0, nullptr, PRINTER_CONTROL_PAUSE), ERROR_ACCESS_DENIED);
  }
  Printer admin(kPrinter, PRINTER_ACCESS_ADMINISTER);
  ASSERT_TRUE(admin.ok()) << admin.error();
  std::vector<BYTE> buf = Query([&](BYTE* b, DWORD cb, DWORD* n) { return GetPrinterW(admin.get(), 2, b, cb, n); });
  ASSERT_FALSE(buf.empty());
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
  QUINCEDEVMODE changed;
  // Copies the whole record with its private part, which DEVMODEW does not declare. This relies on
  // the stored record being at least as long as QUINCEDEVMODE.
  std::memcpy(&changed, info->pDevMode, sizeof changed);
  changed.dmPublic.dmOrientation = 2;
  changed.dmPrivate.dmColorMode = 2;
  // The record now points outside its own buffer, at changed and at a literal, so both must stay
  // alive until SetPrinter returns.
  info->pDevMode = reinterpret_cast<DEVMODEW*>(&changed);
  info->pComment = const_cast<LPWSTR>(L"saved");
  ASSERT_TRUE(SetPrinterW(admin.get(), 2, buf.data(), 0)) << GetLastError();
  ASSERT_TRUE(SetPrinterW(admin.get(), 0, nullptr, PRINTER_CONTROL_PAUSE));

  std::vector<BYTE> after = Query([&](BYTE* b, DWORD cb, DWORD* n) { return GetPrinterW(admin.get(), 2, b, cb, n); });
  const auto* now = reinterpret_cast<const PRINTER_INFO_2W*>(after.data());
  // Comparing all bytes shows that the driver's private settings were stored along with the public
  // ones.
  EXPECT_EQ(std::memcmp(now->pDevMode, &changed, sizeof changed), 0);
  EXPECT_STREQ(now->pComment, L"saved");
  // The pause is separate from the level 2 data and was set after it.
  EXPECT_EQ(now->Status, DWORD{PRINTER_STATUS_PAUSED});
  ASSERT_TRUE(SetPrinterW(admin.get(), 0, nullptr, PRINTER_CONTROL_RESUME));

  // Level 0 carries a command, and 0 is not one that it accepts.
  EXPECT_FAILS_WITH(SetPrinterW(admin.get(), 0, nullptr, 0), ERROR_INVALID_PRINTER_COMMAND);
  EXPECT_FAILS_WITH(SetPrinterW(admin.get(), 2, nullptr, 0), ERROR_INVALID_PARAMETER);
  EXPECT_FAILS_WITH(SetPrinterW(admin.get(), 7, buf.data(), 0), ERROR_INVALID_LEVEL);
  // A public size too small for a device record must be refused before it is stored.
  changed.dmPublic.dmSize = 12;
  info->pDevMode = reinterpret_cast<DEVMODEW*>(&changed);
  EXPECT_FAILS_WITH(SetPrinterW(admin.get(), 2, buf.data(), 0), ERROR_INVALID_PARAMETER);

  qspool::Faults no_admin;
  no_admin.deny_admin = true;
  ASSERT_TRUE(spooladmin::SetFaults(kPrinter, no_admin));
  // With the fault set, the request for administration already fails the open, unlike the handle
  // above that was opened without asking. Opening without that request still works.
  Printer refused(kPrinter, PRINTER_ACCESS_ADMINISTER);
  EXPECT_EQ(refused.error(), DWORD{ERROR_ACCESS_DENIED});
  EXPECT_TRUE(Printer(kPrinter).ok());
}

TEST_F(SpoolTest, PrinterDataValues) {
  Printer admin(kPrinter, PRINTER_ACCESS_ADMINISTER);
  ASSERT_TRUE(admin.ok());
  DWORD one = 1;
  const wchar_t folder[] = L"C:\\raw\\";
  const BYTE binary[] = {0x09, 0x04};
  ASSERT_EQ(SetPrinterDataW(admin.get(), const_cast<LPWSTR>(L"Write2Prn"), REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), 0u);
  // Text is stored with its terminator: seven characters and a NUL make 8 wide characters, or 16
  // bytes.
  ASSERT_EQ(SetPrinterDataW(admin.get(), const_cast<LPWSTR>(L"SaveRawToDir"), REG_SZ,
                            reinterpret_cast<BYTE*>(const_cast<wchar_t*>(folder)), sizeof folder),
            0u);
  ASSERT_EQ(SetPrinterDataW(admin.get(), const_cast<LPWSTR>(L"LangID"), REG_BINARY, const_cast<BYTE*>(binary), 2), 0u);

  Printer user(kPrinter);
  DWORD type = 0;
  DWORD needed = 0;
  DWORD value = 0;
  // Written as "Write2Prn" and read as "WRITE2PRN", through a handle without administration: value
  // names ignore case and reading needs no special access.
  EXPECT_EQ(GetPrinterDataW(user.get(), const_cast<LPWSTR>(L"WRITE2PRN"), &type, reinterpret_cast<BYTE*>(&value), 4,
                            &needed),
            0u);
  EXPECT_EQ(type, DWORD{REG_DWORD});
  EXPECT_EQ(value, 1u);
  EXPECT_EQ(needed, 4u);
  BYTE small[4];
  // Printer data answers a small buffer with ERROR_MORE_DATA, not with the
  // ERROR_INSUFFICIENT_BUFFER of the Get and Enum calls, so Query cannot be used for it.
  EXPECT_EQ(GetPrinterDataW(user.get(), const_cast<LPWSTR>(L"SaveRawToDir"), &type, small, sizeof small, &needed),
            DWORD{ERROR_MORE_DATA});
  EXPECT_EQ(needed, sizeof folder);
  EXPECT_EQ(GetPrinterDataW(user.get(), const_cast<LPWSTR>(L"SaveRawToDir"), nullptr, nullptr, 0, &needed),
            DWORD{ERROR_MORE_DATA});
  wchar_t text[32] = {};
  EXPECT_EQ(GetPrinterDataW(user.get(), const_cast<LPWSTR>(L"SaveRawToDir"), &type, reinterpret_cast<BYTE*>(text),
                            sizeof text, &needed),
            0u);
  EXPECT_STREQ(text, folder);
  EXPECT_EQ(type, DWORD{REG_SZ});
  // The ANSI form turns text into the code page and leaves bytes alone.
  char atext[32] = {};
  EXPECT_EQ(GetPrinterDataA(user.get(), const_cast<LPSTR>("SaveRawToDir"), &type, reinterpret_cast<BYTE*>(atext),
                            sizeof atext, &needed),
            0u);
  EXPECT_STREQ(atext, "C:\\raw\\");
  // The size is counted after conversion, so the 16 stored bytes become 8.
  EXPECT_EQ(needed, 8u);
  BYTE got[2] = {};
  EXPECT_EQ(GetPrinterDataA(user.get(), const_cast<LPSTR>("LangID"), &type, got, 2, &needed), 0u);
  EXPECT_EQ(std::memcmp(got, binary, 2), 0);
  // Written as 7 ANSI bytes, "in.raw" and its terminator, and converted to wide text on the way
  // in, as the wide read below shows.
  ASSERT_EQ(SetPrinterDataA(admin.get(), const_cast<LPSTR>("ColorRawFile"), REG_SZ,
                            reinterpret_cast<BYTE*>(const_cast<char*>("in.raw")), 7),
            0u);
  EXPECT_EQ(GetPrinterDataW(user.get(), const_cast<LPWSTR>(L"ColorRawFile"), &type, reinterpret_cast<BYTE*>(text),
                            sizeof text, &needed),
            0u);
  EXPECT_STREQ(text, L"in.raw");

  // The calls run while the table is being built; the loop below only compares their stored
  // results.
  struct Case {
    const char* what;
    DWORD result;
    DWORD error;
  };
  //  call                                                  result
  const Case cases[] = {
      {"missing value",
       GetPrinterDataW(user.get(), const_cast<LPWSTR>(L"DCOUNT_C"), &type, small, sizeof small, &needed),
       ERROR_FILE_NOT_FOUND},
      {"null name", GetPrinterDataW(user.get(), nullptr, &type, small, sizeof small, &needed), ERROR_INVALID_PARAMETER},
      {"null needed", GetPrinterDataW(user.get(), const_cast<LPWSTR>(L"LangID"), &type, small, sizeof small, nullptr),
       RPC_X_NULL_REF_POINTER},
      {"set without administration",
       SetPrinterDataW(user.get(), const_cast<LPWSTR>(L"X"), REG_DWORD, reinterpret_cast<BYTE*>(&one), 4),
       ERROR_ACCESS_DENIED},
      {"set null data", SetPrinterDataW(admin.get(), const_cast<LPWSTR>(L"X"), REG_DWORD, nullptr, 4),
       ERROR_INVALID_PARAMETER},
      {"set null name", SetPrinterDataW(admin.get(), nullptr, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4),
       ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.error) << c.what;

  // What the set-up helper reads is what the functions wrote.
  std::vector<std::uint8_t> stored;
  // Asking for "langid" shows that the helper ignores case in the same way as the API.
  ASSERT_TRUE(spooladmin::GetPrinterData(kPrinter, L"langid", &type, &stored));
  EXPECT_EQ(stored, std::vector<std::uint8_t>(binary, binary + 2));
}

TEST_F(SpoolTest, DriverInformationAndFolder) {
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring folder = std::wstring(system) + L"\\spool\\drivers\\W32x86";
  DWORD needed = 0;
  std::vector<BYTE> dir = Query([&](BYTE* b, DWORD cb, DWORD* n) {
    return GetPrinterDriverDirectoryW(nullptr, nullptr, 1, b, cb, n);
  });
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(dir.data())), folder);
  // The size is in bytes and covers the path and its terminator exactly, with nothing to spare.
  EXPECT_EQ(dir.size(), (folder.size() + 1) * sizeof(wchar_t));
  // Asking for the path is not enough; the folder has to exist, because installers copy into it.
  EXPECT_NE(GetFileAttributesW(folder.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(spooladmin::DriverDirectory(), folder);
  char adir[MAX_PATH] = {};
  ASSERT_TRUE(GetPrinterDriverDirectoryA(nullptr, const_cast<LPSTR>("Windows NT x86"), 1, reinterpret_cast<BYTE*>(adir),
                                         sizeof adir, &needed));
  EXPECT_EQ(Wide(adir), folder);
  EXPECT_EQ(needed, folder.size() + 1);
  EXPECT_FAILS_WITH(GetPrinterDriverDirectoryW(nullptr, nullptr, 2, dir.data(), 512, &needed), ERROR_INVALID_LEVEL);
  // Only the x86 environment is served; another one is an error, not an empty answer.
  EXPECT_FAILS_WITH(GetPrinterDriverDirectoryW(nullptr, const_cast<LPWSTR>(L"Windows x64"), 1, dir.data(), 512, &needed),
                    ERROR_INVALID_ENVIRONMENT);
  EXPECT_FAILS_WITH(GetPrinterDriverDirectoryW(const_cast<LPWSTR>(L"\\\\ELSEWHERE"), nullptr, 1, dir.data(), 512, &needed),
                    RPC_S_SERVER_UNAVAILABLE);
  EXPECT_FAILS_WITH(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, dir.data(), 512, nullptr), RPC_X_NULL_REF_POINTER);

  Printer p(kPrinter);
  // A null environment stands for the local one, which the record then names.
  std::vector<BYTE> two = Query([&](BYTE* b, DWORD cb, DWORD* n) { return GetPrinterDriverW(p.get(), nullptr, 2, b, cb, n); });
  ASSERT_FALSE(two.empty());
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(two.data());
  EXPECT_EQ(info->cVersion, 3u);
  EXPECT_STREQ(info->pName, spooladmin::kDriverName);
  EXPECT_STREQ(info->pEnvironment, L"Windows NT x86");
  // The fixture gave bare file names. The record returns full paths in the subfolder "3", which
  // matches cVersion.
  EXPECT_EQ(std::wstring(info->pDataFile), folder + L"\\3\\QV28PD.dat");
  EXPECT_EQ(std::wstring(info->pDriverPath), folder + L"\\3\\rasterdrv.dll");
  std::vector<BYTE> three = Query([&](BYTE* b, DWORD cb, DWORD* n) { return GetPrinterDriverA(p.get(), nullptr, 3, b, cb, n); });
  ASSERT_FALSE(three.empty());
  EXPECT_STREQ(reinterpret_cast<const DRIVER_INFO_3A*>(three.data())->pMonitorName, "langmon");
  EXPECT_FAILS_WITH(GetPrinterDriverW(p.get(), const_cast<LPWSTR>(L"Windows x64"), 2, two.data(), 512, &needed),
                    ERROR_INVALID_ENVIRONMENT);
  EXPECT_FAILS_WITH(GetPrinterDriverW(p.get(), nullptr, 4, two.data(), 512, &needed), ERROR_INVALID_LEVEL);
}

TEST_F(SpoolTest, DriverFilesAreInstalledIntoTheVersionFolder) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring source = std::wstring(temp) + L"qspool_test_file.bin";
  HANDLE h = CreateFileW(source.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(h, "pattern", 7, &written, nullptr);
  CloseHandle(h);
  spooladmin::PrinterSetup setup;
  setup.name = kPrinter;
  setup.install = {source};
  // The printer already exists, so this call updates it instead of failing on the duplicate name.
  ASSERT_TRUE(spooladmin::AddPrinter(setup)) << GetLastError();
  // Installing it again while it is held open (a loaded DLL) changes nothing.
  const std::wstring target = spooladmin::DriverFolder() + L"\\qspool_test_file.bin";
  // Sharing for reading only keeps others from writing to or deleting the file while it is open,
  // so the second installation has to cope with a target it cannot replace.
  HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(spooladmin::InstallDriverFiles({source})) << GetLastError();
  char got[16] = {};
  DWORD read = 0;
  // Read through the handle that was open all along, so this is the content the holder would go on
  // seeing.
  ReadFile(held, got, sizeof got, &read, nullptr);
  CloseHandle(held);
  EXPECT_EQ(std::string(got, read), "pattern");
  EXPECT_FALSE(spooladmin::InstallDriverFiles({std::wstring(temp) + L"no such file"}));
  // Has to follow the CloseHandle above, since the open handle does not allow deletion.
  DeleteFileW(target.c_str());
  DeleteFileW(source.c_str());
  // Re-adding the printer kept its data and jobs but took the new settings.
  Printer p(kPrinter);
  std::vector<BYTE> buf = Query([&](BYTE* b, DWORD cb, DWORD* n) { return GetPrinterW(p.get(), 2, b, cb, n); });
  // The new setup has no device record, so the one from the fixture is gone.
  EXPECT_EQ(reinterpret_cast<const PRINTER_INFO_2W*>(buf.data())->pDevMode, nullptr);
}

TEST_F(SpoolTest, DefaultPrinter) {
  DWORD chars = 0;
  EXPECT_FAILS_WITH(GetDefaultPrinterW(nullptr, &chars), ERROR_INSUFFICIENT_BUFFER);
  // Counted in characters with the terminator: 14 for the name plus 1.
  EXPECT_EQ(chars, std::wstring(kPrinter).size() + 1);
  std::wstring name(chars, L'\0');
  ASSERT_TRUE(GetDefaultPrinterW(&name[0], &chars));
  // Compared as a C string because name also holds the terminator the call wrote.
  EXPECT_STREQ(name.c_str(), kPrinter);
  char aname[64];
  // chars is both input and output, so the buffer size has to be set again before each call.
  chars = sizeof aname;
  ASSERT_TRUE(GetDefaultPrinterA(aname, &chars));
  EXPECT_STREQ(aname, "TX6200 Printer");
  EXPECT_FAILS_WITH(GetDefaultPrinterW(nullptr, nullptr), ERROR_INVALID_PARAMETER);

  ASSERT_TRUE(spooladmin::SetDefaultPrinter(kOther));
  chars = sizeof aname;
  ASSERT_TRUE(GetDefaultPrinterA(aname, &chars));
  EXPECT_STREQ(aname, "Other Printer");
  ASSERT_TRUE(spooladmin::Reset());
  chars = sizeof aname;
  // Reset removed the printers, and the default chosen above went with them.
  EXPECT_FAILS_WITH(GetDefaultPrinterA(aname, &chars), ERROR_FILE_NOT_FOUND);
}

TEST_F(SpoolTest, DocumentPropertiesMergesIntoThePrintersRecord) {
  Printer p(kPrinter);
  // 220 bytes of public part and 172 private ones. The ANSI form below has a public part of 156
  // bytes, which gives 328.
  EXPECT_EQ(DocumentPropertiesW(nullptr, p.get(), nullptr, nullptr, nullptr, 0), 392);
  EXPECT_EQ(DocumentPropertiesA(nullptr, nullptr, const_cast<LPSTR>("TX6200 Printer"), nullptr, nullptr, 0), 328);
  QUINCEDEVMODE in;
  ASSERT_EQ(DocumentPropertiesW(nullptr, p.get(), nullptr, reinterpret_cast<DEVMODEW*>(&in), nullptr, DM_OUT_BUFFER),
            IDOK);
  const std::vector<std::uint8_t> record = DefaultRecord();
  EXPECT_EQ(std::memcmp(&in, record.data(), sizeof in), 0);
  // The scan dialog's use: edit a copy through the driver's settings.
  in.dmPublic.dmOrientation = 2;
  // Names orientation as the only public field to take over. The result keeps the stored record's
  // other field bits and adds this one.
  in.dmPublic.dmFields = DM_ORIENTATION;
  in.dmPrivate.dmColorMode = 2;
  QUINCEDEVMODE out = {};
  ASSERT_EQ(DocumentPropertiesW(nullptr, p.get(), nullptr, reinterpret_cast<DEVMODEW*>(&out),
                                reinterpret_cast<DEVMODEW*>(&in), DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER),
            IDOK);
  EXPECT_EQ(out.dmPublic.dmOrientation, 2);
  EXPECT_EQ(out.dmPublic.dmFields, reinterpret_cast<const QUINCEDEVMODE*>(record.data())->dmPublic.dmFields | DM_ORIENTATION);
  // The private part is taken from the input although no dmFields bit speaks for it.
  EXPECT_EQ(out.dmPrivate.dmColorMode, 2);
  std::vector<BYTE> ansi(328);
  ASSERT_EQ(DocumentPropertiesA(nullptr, p.get(), nullptr, reinterpret_cast<DEVMODEA*>(ansi.data()), nullptr,
                                DM_OUT_BUFFER),
            IDOK);
  EXPECT_EQ(reinterpret_cast<const DEVMODEA*>(ansi.data())->dmDriverExtra, 172);

  EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(L"Nope"), nullptr, nullptr, 0), -1);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PRINTER_NAME});
  // Asking for output without a buffer is an error, whereas the same null with no flags is the
  // size query.
  EXPECT_EQ(DocumentPropertiesW(nullptr, p.get(), nullptr, nullptr, nullptr, DM_OUT_BUFFER), -1);
  // A printer without a stored record answers with a public-only one.
  EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(kOther), nullptr, nullptr, 0), 220);

  // The two parts of the record are reported separately, 172 private and 220 public. The ANSI call
  // also gives 220, the wide size.
  EXPECT_EQ(DeviceCapabilitiesW(kPrinter, L"USB001", DC_EXTRA, nullptr, nullptr), 172);
  EXPECT_EQ(DeviceCapabilitiesA("TX6200 Printer", "USB001", DC_SIZE, nullptr, nullptr), 220);
  // A capability that is not supported gives -1, the same answer as for an unknown printer.
  EXPECT_EQ(DeviceCapabilitiesW(kPrinter, L"USB001", DC_PAPERS, nullptr, nullptr), -1);
  EXPECT_EQ(DeviceCapabilitiesW(L"Nope", L"USB001", DC_SIZE, nullptr, nullptr), -1);
}

// Wine's common dialog library imports its printer functions from
// winspool.drv: with the stand-in in place it still loads and finds the
// default printer.
TEST_F(SpoolTest, CommonDialogsFindTheDefaultPrinter) {
  HMODULE comdlg = LoadLibraryW(L"comdlg32.dll");
  ASSERT_NE(comdlg, nullptr) << GetLastError();
  using PrintDlgFn = BOOL(WINAPI*)(LPPRINTDLGW);
  auto print_dlg = qwin::ProcAddress<PrintDlgFn>(comdlg, "PrintDlgW");
  ASSERT_NE(print_dlg, nullptr);
  PRINTDLGW pd = {};
  pd.lStructSize = sizeof pd;
  // This flag makes PrintDlg return the default printer without showing a dialog. It requires
  // hDevMode and hDevNames to be null on entry, which the zeroed structure ensures.
  pd.Flags = PD_RETURNDEFAULT;
  ASSERT_TRUE(print_dlg(&pd));
  ASSERT_NE(pd.hDevNames, nullptr);
  const auto* names = static_cast<const DEVNAMES*>(GlobalLock(pd.hDevNames));
  // wDeviceOffset counts characters from the start of the structure, so the pointer is cast before
  // the offset is added.
  EXPECT_STREQ(reinterpret_cast<const wchar_t*>(names) + names->wDeviceOffset, kPrinter);
  GlobalUnlock(pd.hDevNames);
  // The caller owns the returned memory blocks. hDevMode is optional and is checked before it is
  // freed.
  GlobalFree(pd.hDevNames);
  if (pd.hDevMode) GlobalFree(pd.hDevMode);
  FreeLibrary(comdlg);
}

}  // namespace
