// The device's USB path in the registry: which interface a printer's port
// matches on XP and, in a child process that Wine tells it is Windows 2000,
// by VID&PID; the port advice box (through the message-box switch: Wine
// shows no system-modal box that a test could find).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "platform/testsupport/user_value.h"
#include "platform/winspool/admin/spooladmin.h"
#include "printer/devlib/shell/device_io.h"
#include "printer/devlib/shell/mlg.h"
#include "printer/devlib/shell/usb_path.h"
#include "printer/devlib/tests/devlib_fixture.h"

namespace {

constexpr const wchar_t* kPrinter = L"TX6200 Port";

// The defaults describe a plugged-in device of our own, so a test row spells out just what makes
// its entry different. The link is built from `name`, which lets the expected path tell which
// entry was chosen.
spooladmin::DeviceInterface Entry(const wchar_t* name, DWORD port, bool linked = true,
                                  const wchar_t* description = L"Vantor TX6200 Series Multifunction",
                                  DWORD vidPid = 0x1F3E6A17) {
  spooladmin::DeviceInterface d;
  d.name = name;
  d.port_number = port;
  d.linked = linked;
  d.symbolic_link = std::wstring(L"\\\\.\\pipe\\") + name;
  d.description = description;
  d.vid_pid = vidPid;
  return d;
}

// Starts from an empty spooler each time, so no interface of an earlier table row can match a
// later one. The entries are added in the order given, and that order matters where two share a
// port. The ASSERT macros need a void function and leave only this one when they fail.
void Install(const wchar_t* port, const std::vector<spooladmin::DeviceInterface>& entries) {
  ASSERT_TRUE(spooladmin::Reset());
  spooladmin::PrinterSetup printer;
  printer.name = kPrinter;
  printer.port = port;
  ASSERT_TRUE(spooladmin::AddPrinter(printer));
  for (const auto& e : entries) ASSERT_TRUE(spooladmin::AddDeviceInterface(e));
}

class UsbPath : public ::testing::Test {
 protected:
  // The spooler setup outlives a test body, so it is cleared here even when an ASSERT ended the
  // test early.
  void TearDown() override { spooladmin::Reset(); }
};

TEST_F(UsbPath, ThePrintersPortMatchesOnlyItsLinkedInterface) {
  // The expectations below hold only where the description identifies the device, which is the XP
  // rule; on an older version they would mean nothing.
  ASSERT_TRUE(langmon::IsWinXPOrLater());
  // printer port, interfaces in index order, found, device path
  const struct {
    const char* name;
    const wchar_t* port;
    std::vector<spooladmin::DeviceInterface> entries;
    bool found;
    const wchar_t* path;
  } cases[] = {
      {"port 3 among others", L"USB003", {Entry(L"one", 1), Entry(L"three", 3)}, true, L"\\\\.\\pipe\\three"},
      {"lower case port name", L"usb003", {Entry(L"three", 3)}, true, L"\\\\.\\pipe\\three"},
      {"the other own description", L"USB003", {Entry(L"short", 3, true, L"Vantor TX6200 Multifunction")}, true,
       L"\\\\.\\pipe\\short"},
      {"unplugged", L"USB003", {Entry(L"three", 3, false)}, false, nullptr},
      {"another port only", L"USB003", {Entry(L"one", 1)}, false, nullptr},
      {"a foreign device", L"USB003", {Entry(L"foreign", 3, true, L"Other Printer")}, false, nullptr},
      {"no description on XP", L"USB003", {Entry(L"bare", 3, true, L"")}, false, nullptr},
      {"foreign first, then ours", L"USB003", {Entry(L"a-foreign", 3, true, L"Other"), Entry(L"b-own", 3)}, true,
       L"\\\\.\\pipe\\b-own"},
      {"not a USB port", L"LPT1:", {Entry(L"one", 1)}, false, nullptr},
  };
  for (const auto& c : cases) {
    Install(c.port, c.entries);
    wchar_t path[langmon::usbreg::kSymbolicLinkChars] = L"untouched";
    EXPECT_EQ(langmon::GetSymbolicLink(kPrinter, path) != FALSE, c.found) << c.name;
    if (c.found) {
      EXPECT_STREQ(path, c.path) << c.name;
    }
    // A null buffer asks only whether a link exists, and the answer must be the same as with a
    // buffer.
    EXPECT_EQ(langmon::GetSymbolicLink(kPrinter, nullptr) != FALSE, c.found) << c.name;
  }
  // Capturing starts after the table, so its own failed lookups cannot supply the messages
  // expected here. An unknown printer and a null name fail with different messages.
  testsupport::DebugCapture capture;
  EXPECT_FALSE(langmon::GetSymbolicLink(L"No Such Printer", nullptr));
  EXPECT_FALSE(langmon::GetSymbolicLink(nullptr, nullptr));
  EXPECT_TRUE(capture.Has("GetSymbolicLink: GetValue fail\n")) << capture.Text();
  EXPECT_TRUE(capture.Has("GetSymbolicLink: Invalid parameters\n"));
}

// Two interfaces on port 3: one with our description but another VID&PID,
// one with our VID&PID and no description.
void InstallTwoIdentities() {
  // Both entries are linked and on the same port, so only the identity rule can separate them. The
  // matching VID&PID comes second, which means that simply taking the first entry would fail in
  // the child.
  Install(L"USB003", {Entry(L"by-description", 3, true, L"Vantor TX6200 Series Multifunction", 0x12345678),
                      Entry(L"by-id", 3, true, L"")});
}

// The DISABLED_ prefix keeps this out of an ordinary run, where the version check would fail. It
// installs nothing itself and relies on the two interfaces its parent test left in place. It is a
// plain TEST because the fixture's TearDown would clear them.
TEST(UsbPathChild, DISABLED_Windows2000KnowsTheDeviceByItsVidPid) {
  EXPECT_FALSE(langmon::IsWinXPOrLater());
  wchar_t path[langmon::usbreg::kSymbolicLinkChars] = {};
  EXPECT_TRUE(langmon::GetSymbolicLink(kPrinter, path));
  EXPECT_STREQ(path, L"\\\\.\\pipe\\by-id");
}

TEST_F(UsbPath, WindowsVersionPicksTheIdentity) {
  InstallTwoIdentities();
  wchar_t path[langmon::usbreg::kSymbolicLinkChars] = {};
  EXPECT_TRUE(langmon::GetSymbolicLink(kPrinter, path));
  EXPECT_STREQ(path, L"\\\\.\\pipe\\by-description");
  // Wine gives a program the Windows version of its AppDefaults entry.
  const wchar_t version[] = L"win2k";
  // The key must carry this test program's own file name, or the child would see the usual
  // version. The value has to stay set until RunChild returns, hence the named object. The size
  // counts the terminating null, as REG_SZ data should.
  testsupport::ScopedUserValue win2k(L"Software\\Wine\\AppDefaults\\devlib_device_test.exe", L"Version", REG_SZ,
                                version, sizeof version);
  EXPECT_EQ(lmtest::RunChild(L"UsbPathChild.*"), 0u);
}

TEST_F(UsbPath, PortAdviceNamesThePortOfTheLinkedDevice) {
  ASSERT_TRUE(lmtest::InstallLingua(L"devlib_lingua_standin.dll"));
  lmtest::SetLangID(0x0409);
  SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", L"1");
  // First round: port 1 is ours but unplugged, and port 2 is plugged in but foreign, so there is
  // nothing to advise.
  Install(L"USB001", {Entry(L"unplugged", 1, false), Entry(L"foreign", 2, true, L"Other")});
  testsupport::DebugCapture capture;
  EXPECT_FALSE(langmon::ShowUsbPortAdvice());
  // Now port 2 holds our linked device while the printer still points at USB001. The advice must
  // name USB002, the port number padded to three digits.
  Install(L"USB001", {Entry(L"unplugged", 1, false), Entry(L"plugged", 2)});
  EXPECT_TRUE(langmon::ShowUsbPortAdvice());
  // The switch belongs to the whole process, so it is cleared before later tests run.
  SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", nullptr);
  EXPECT_EQ(lmtest::CountLines(capture.Lines(), "MessageBox: "), 0) << "no box without a linked device";
  EXPECT_TRUE(capture.Has("MessageBox: [0409] Set the printer port to USB002[0409]  and try to print again."))
      << capture.Text();
  // An error box above every window, for the whole system.
  EXPECT_TRUE(capture.Has("MessageBox style: 0x41010, owner 0x0, caption [0409] Incorrect printer port"))
      << capture.Text();
  // The language module is let go before its removal, because Windows does not delete a DLL that
  // is still loaded.
  langmon::FreeMlgModule();
  EXPECT_TRUE(lmtest::RemoveLingua());
}

}  // namespace
