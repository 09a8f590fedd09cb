// spoolhost.exe: the despooling host as a program, for tests and the demo.
// It needs the stand-in winspool.drv beside it and QSPOOL_DIR as the
// programs that write the jobs have it.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "platform/winspool/host/host.h"

namespace {

// Turns the command line into HostOptions and runs one Host on the main thread until it stops.
// Options that are not given keep the defaults of HostOptions, so the numbers in this text must be
// changed together with those. The exit code is 2 for a bad command line, otherwise what Run
// returned.
const char kUsage[] =
    "usage: spoolhost [options]\n"
    "  --piece N          bytes per WritePort (default 65536, at least 1)\n"
    "  --early            start a job once its first page is spooled\n"
    "  --retries N        WritePort failures tried again (default 5), --retry-ms N apart (1000)\n"
    "  --idle-ms N        stop after N ms with nothing to despool\n"
    "  --jobs N           stop once N jobs were despooled\n"
    "  --stop-event NAME  stop once the named event is signalled\n"
    "  --call-log FILE    the language monitor's calls, arguments and results\n"
    "  --debug-log FILE   the debug lines of this process\n"
    "  --times FILE       per job, the time StartDocPort, the writes and EndDocPort took\n";

// Takes decimal text only as a whole: "12" gives 12, while "12x" and an empty text fail and leave
// *out untouched.
bool Number(const wchar_t* text, DWORD* out) {
  wchar_t* end = nullptr;
  const unsigned long value = std::wcstoul(text, &end, 10);
  if (!*text || *end) return false;
  *out = static_cast<DWORD>(value);
  return true;
}

bool Parse(int argc, wchar_t** argv, qhost::HostOptions* options) {
  for (int i = 1; i < argc; ++i) {
    const std::wstring flag = argv[i];
    if (flag == L"--early") {
      options->early = true;
      continue;
    }
    // Every flag other than --early takes a value, so one at the end of the line is an error. The
    // value is consumed here: after "--piece 4096" the loop goes on with the argument behind 4096.
    if (i + 1 >= argc) return false;
    const wchar_t* value = argv[++i];
    if (flag == L"--piece") {
      // Zero is refused here, although Host itself would quietly raise it to 1.
      if (!Number(value, &options->piece) || options->piece == 0) return false;
    } else if (flag == L"--retries") {
      if (!Number(value, &options->writeRetries)) return false;
    } else if (flag == L"--retry-ms") {
      if (!Number(value, &options->retryDelayMs)) return false;
    } else if (flag == L"--idle-ms") {
      if (!Number(value, &options->idleMs)) return false;
    } else if (flag == L"--jobs") {
      if (!Number(value, &options->jobs)) return false;
    } else if (flag == L"--stop-event") {
      options->stopEvent = value;
    } else if (flag == L"--call-log") {
      options->callLog = value;
    } else if (flag == L"--debug-log") {
      options->debugLog = value;
    } else if (flag == L"--times") {
      options->timesLog = value;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return 1;
  qhost::HostOptions options;
  const bool parsed = Parse(argc, argv, &options);
  // One call frees the array and its strings. The options survive it because the text values were
  // copied into std::wstring members.
  LocalFree(argv);
  if (!parsed) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  qhost::Host host(options);
  const int result = host.Run();
  if (result != 0) std::fprintf(stderr, "spoolhost: cannot start, error %lu\n", GetLastError());
  return result;
}
