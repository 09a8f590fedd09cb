// An EMF job through the spooler's client functions.
#include "tools/emfspool/job_submit.h"

#include <winspool.h>

namespace emfspool {

// Opens the printer, sends the whole buffer as a single document in one write, then closes
// document and printer; a short write counts as failure and gives 0.
DWORD SubmitEmfJob(const std::wstring& printer, const std::wstring& document, const std::vector<std::uint8_t>& bytes) {
  HANDLE h = nullptr;
  std::wstring name = printer;
  if (!OpenPrinterW(&name[0], &h, nullptr)) return 0;
  std::wstring doc = document, type = kEmfDatatype;
  DOC_INFO_1W info = {&doc[0], nullptr, &type[0]};
  DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&info));
  DWORD written = 0;
  bool ok = job != 0 && WritePrinter(h, const_cast<std::uint8_t*>(bytes.data()), static_cast<DWORD>(bytes.size()),
                                     &written) &&
            written == bytes.size();
  // Taken before the document and the printer are closed, since those calls may replace the
  // thread's last error.
  DWORD error = ok ? 0 : GetLastError();
  if (job != 0 && !EndDocPrinter(h) && ok) {
    ok = false;
    error = GetLastError();
  }
  ClosePrinter(h);
  SetLastError(error);
  return ok ? job : 0;
}

}  // namespace emfspool
