// emfspool: writes the EMF spool file of a described job, or submits it to a
// printer as an "NT EMF 1.008" job.
//   emfspool write <file> [key=value ...]
//   emfspool submit <printer> [key=value ...]
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/winspool/admin/spooladmin.h"
#include "shared/win/utf8.h"
#include "tools/emfspool/job_submit.h"
#include "tools/emfspool/page_recorder.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: emfspool write <file> [key=value ...]\n"
               "       emfspool submit <printer> [key=value ...]   (waits until the job is printed)\n"
               "keys: pages paper orientation quality nup border poster fit watermark background scale\n"
               "      borderless margins area device (see tools/emfspool/README.md)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string command = argv[1], text;
  for (int i = 3; i < argc; ++i) text += std::string(argv[i]) + " ";
  emfspool::JobDescription job;
  std::string error;
  if (!emfspool::ParseDescription(text, &job, &error)) {
    std::fprintf(stderr, "emfspool: %s\n", error.c_str());
    return Usage();
  }
  std::vector<std::uint8_t> bytes = emfspool::WriteSpoolFile(job, u"emfspool job");
  if (bytes.empty()) {
    std::fprintf(stderr, "emfspool: a page could not be recorded\n");
    return 1;
  }
  if (command == "write") {
    HANDLE f = CreateFileW(qwin::WideFromAnsi(argv[2]).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    DWORD written = 0, size = static_cast<DWORD>(bytes.size());
    bool ok = f != INVALID_HANDLE_VALUE && WriteFile(f, bytes.data(), size, &written, nullptr) && written == size;
    if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    if (!ok) {
      std::fprintf(stderr, "emfspool: cannot write %s (%lu)\n", argv[2], GetLastError());
      return 1;
    }
    std::printf("%s: %u bytes, %u document pages\n", argv[2], static_cast<unsigned>(bytes.size()), job.pages);
    return 0;
  }
  if (command == "submit") {
    DWORD id = emfspool::SubmitEmfJob(qwin::WideFromAnsi(argv[2]), L"emfspool job", bytes);
    if (id == 0) {
      std::fprintf(stderr, "emfspool: cannot submit to %s (%lu)\n", argv[2], GetLastError());
      return 1;
    }
    std::printf("%lu\n", id);
    std::fflush(stdout);
    // A printer with a print processor prints the job in this process (the
    // stand-in spooler's way): stay until it is done.
    if (!spooladmin::WaitForJob(id, 600000)) {
      std::fprintf(stderr, "emfspool: job %lu did not finish\n", id);
      return 1;
    }
    return 0;
  }
  return Usage();
}
