// gdihost: prints a picture file through a printer's graphics driver, as an
// application printing through GDI would.
//
//   gdihost PRINTER PICTURE [--landscape] [--quality -1..-4] [--media N]
//           [--paper N] [--doc NAME]
//
// The printer's default settings record (GetPrinter level 2) is used, with
// the options laid over it.
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/gdihost/gdihost.h"
#include "shared/quince_devmode.h"

namespace {

// Returns exit code 2, which tells a wrong command line from the 1 used for failures.
int Usage() {
  std::fwprintf(stderr,
                L"usage: gdihost PRINTER PICTURE [--landscape] [--quality -1..-4] [--media N] [--paper N] "
                L"[--doc NAME]\n");
  return 2;
}

// Starts from built-in defaults, so a printer that has no settings record, or won't report it,
// still gives a usable one. Only a printer that can't be opened returns false.
bool PrinterRecord(const std::wstring& printer, QUINCEDEVMODE* dm) {
  devmode::InitDefaults(dm);
  HANDLE h = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &h, nullptr)) return false;
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed ? needed : 1);
  if (GetPrinterW(h, 2, info.data(), needed, &needed)) {
    const DEVMODEW* pdm = reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode;
    // The driver's private data follows the public part directly, so the record's size is the sum
    // of both.
    if (pdm) devmode::TakeRecord(pdm, static_cast<size_t>(pdm->dmSize) + pdm->dmDriverExtra, dm);
  }
  ClosePrinter(h);
  // The name given on the command line replaces the record's, cut to 31 characters.
  for (size_t i = 0; i < 31 && i < printer.size(); ++i) dm->dmPublic.dmDeviceName[i] = printer[i];
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return Usage();
  std::wstring printer = argv[1], picture_path = argv[2], doc = L"gdihost";
  QUINCEDEVMODE dm;
  if (!PrinterRecord(printer, &dm)) {
    std::fwprintf(stderr, L"gdihost: cannot open printer %ls (error %lu)\n", printer.c_str(), GetLastError());
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    std::wstring a = argv[i];
    // An option that needs a value but comes last matches no branch below and ends in Usage.
    bool has_value = i + 1 < argc;
    if (a == L"--landscape") {
      // 2 is DMORIENT_LANDSCAPE.
      dm.dmPublic.dmOrientation = 2;
    } else if (a == L"--quality" && has_value) {
      dm.dmPublic.dmPrintQuality = static_cast<std::int16_t>(_wtoi(argv[++i]));
    } else if (a == L"--media" && has_value) {
      dm.dmPublic.dmMediaType = static_cast<std::uint32_t>(_wtoi(argv[++i]));
    } else if (a == L"--paper" && has_value) {
      dm.dmPublic.dmPaperSize = static_cast<std::int16_t>(_wtoi(argv[++i]));
    } else if (a == L"--doc" && has_value) {
      doc = argv[++i];
    } else {
      return Usage();
    }
  }

  gdihost::Picture picture;
  std::wstring error;
  // Loaded before the printer is opened for printing, so an unreadable picture never starts a job.
  if (!gdihost::LoadPicture(picture_path, &picture, &error)) {
    std::fwprintf(stderr, L"gdihost: %ls\n", error.c_str());
    return 1;
  }
  gdihost::Host host;
  DWORD t0 = GetTickCount();
  // StartDoc runs only if Open succeeded. On an early return the host's destructor closes whatever
  // was opened.
  if (!host.Open(printer, reinterpret_cast<const DEVMODEW*>(&dm)) || !host.StartDoc(doc)) {
    std::fwprintf(stderr, L"gdihost: %ls\n", host.error().c_str());
    return 1;
  }
  // Must follow Open, since the printable area is known only once the driver has reported its
  // capabilities.
  gdihost::Page page = gdihost::FitPicture(picture, host.caps());
  bool ok = host.PrintPage(page);
  // EndDoc stands on the left so that it runs even when the page failed; the other way round, &&
  // would skip it.
  ok = host.EndDoc() && ok;
  if (!ok) {
    std::fwprintf(stderr, L"gdihost: %ls\n", host.error().c_str());
    return 1;
  }
  // The time covers Open to EndDoc but not loading the picture. The band count is that of the
  // single page.
  std::wprintf(L"printed %ls (%d x %d) on %ls: %lu x %lu dots at %lu dpi, %u bands, %lu ms\n", picture_path.c_str(),
               picture.width, picture.height, printer.c_str(), host.caps().ulHorzRes, host.caps().ulVertRes,
               host.caps().ulLogPixelsX, static_cast<unsigned>(host.bandOrigins().size()), GetTickCount() - t0);
  return 0;
}
