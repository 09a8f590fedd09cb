// Which kind of the device library a program runs: the language monitor's
// (langmon.dll, the job status window) or the status monitor's
// (inkwatch.exe). The program hands its kind's record in once, when it sets
// the library up (core/library.h); every part of the library reads it here.
#pragma once

#include <cstdint>

#include "shared/dvdatarec.h"

namespace langmon {

class DeviceHost;

enum class LibraryKind : std::uint8_t { kMonitor, kStatusMonitor };

// The message dialogs a kind shows: the status monitor's know 0x310000
// (an unsupported photo cartridge) and write "g_pXxxDlg is not NULL" lines.
enum class DialogSet : std::uint8_t { kMonitor, kStatusMonitor };

struct LibraryOptions {
  LibraryKind kind;
  // The device lock; every holder of every kind takes the same one.
  const wchar_t* lockName;
  // UTF-16 texts (the monitor) or ANSI ones (the status monitor). The
  // Windows API calls make this a compile-time choice: each kind's Windows
  // part (devlib, devlib_sm) is built with its own and carries its record
  // (shell/devlib_options.h).
  bool wideTexts;
  DialogSet dialogs;
  // Each dialog of the abort check once while its condition lasts (the
  // record's stand-alone flags word), rather than once per document.
  bool standAloneFlags;
};

inline constexpr LibraryOptions kMonitorLibrary = {LibraryKind::kMonitor, L"Global\\TX6200_JOBLOCK", true,
                                                   DialogSet::kMonitor, false};
inline constexpr LibraryOptions kStatusMonitorLibrary = {LibraryKind::kStatusMonitor, L"Global\\TX6200_JOBLOCK",
                                                         false, DialogSet::kStatusMonitor, true};

// The record handed in at set-up; the monitor's until then.
const LibraryOptions& Library();

inline bool StatusMonitorKind() { return Library().kind == LibraryKind::kStatusMonitor; }

// What the status protocol and the checks hand up to the alerts above them:
// an alert met while reading the status, and a dialog to wait for. The
// library's set-up binds the alerts (core/alerts.h); the layers below never
// include them.
struct AlertSink {
  bool (*handleAlert)(DVDATAREC* record, std::uint8_t* alert, std::uint32_t* discarded, DeviceHost& host);
  std::int32_t (*waitForDialog)(std::uint32_t msgId, DVDATAREC* record, std::uint32_t timeout, DeviceHost& host);
};
const AlertSink& Alerts();

}  // namespace langmon
