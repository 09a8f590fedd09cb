// StartLoader and ProcessPrinterInfo over the device library's reads,
// writes and message box.
#include "printer/langmon/core/printer_info.h"

#include "printer/langmon/shell/device_io.h"
#include "printer/langmon/shell/devlib_options.h"
#include "printer/langmon/shell/setup_message_box.h"

namespace langmon {
namespace {

// Lets the core's printer-info logic reach the device and the user through an interface, with each
// BOOL turned into a bool.
class LibraryDevice : public info::Device {
 public:
  bool WriteOut(DVDATAREC* record, const std::uint8_t* data, std::uint32_t count) override {
    // The namespace is spelled out because a plain WriteOut would find this member instead of the
    // library's function; ReadIn below needs the same.
    return langmon::WriteOut(record, data, count) != FALSE;
  }
  bool ReadIn(DVDATAREC* record, std::uint8_t* buffer, std::uint32_t count) override {
    return langmon::ReadIn(record, buffer, count) != FALSE;
  }
  void WarnUser(const std::string& text) override {
    SetupMessageBox(nullptr, options::FromBytes(text).c_str(), nullptr, MB_OK | MB_ICONWARNING);
  }
};

}  // namespace

BOOL StartLoader(DVDATAREC* record) {
  // With PT_PRNFILE set the call succeeds here without any exchange with a device.
  if (record->wTransport & dvrec::PT_PRNFILE) return TRUE;
  return ProcessPrinterInfo(record);
}

BOOL ProcessPrinterInfo(DVDATAREC* record) {
  LibraryDevice device;
  return info::ProcessPrinterInfo(record, device) ? TRUE : FALSE;
}

}  // namespace langmon
