// printersim.exe: the printer simulator as a program, and its control
// client.
//
//   printersim [--pipe NAME] [--device NAME] [--out DIR] [--script FILE] [--no-pictures]
//   printersim --send NAME LINE...
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/printersim/server/sim_server.h"
#include "shared/win/utf8.h"

namespace {

const char kUsage[] =
    "usage: printersim [--pipe NAME] [--device NAME] [--out DIR] [--script FILE] [--no-pictures]\n"
    "         serves the simulated printer on \\\\.\\pipe\\NAME (default printersim) until \"quit\"\n"
    "       printersim --send NAME LINE...\n"
    "         sends script lines to a running simulator and prints its answer\n";

std::string Utf8(const std::wstring& w) { return qwin::Utf8(w.c_str()); }

// Appends to *text and does not clear it, so the files of two --script options are joined in
// command-line order. An empty file adds nothing and still returns true.
bool ReadText(const std::wstring& path, std::string* text) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  char chunk[4096];
  // ReadFile reports the end of a file as success with zero bytes, so the loop needs the test on
  // got as well as the result.
  DWORD got = 0;
  while (ReadFile(h, chunk, sizeof chunk, &got, nullptr) && got > 0) text->append(chunk, got);
  CloseHandle(h);
  return true;
}

// args still holds the program name and "--send", so the pipe name is args[2] and the script
// starts at args[3]. The return value is the exit code: 2 for wrong usage, 1 for no answer or an
// error answer, 0 otherwise.
int Send(const std::vector<std::wstring>& args) {
  if (args.size() < 4) return std::fputs(kUsage, stderr), 2;
  std::string lines;
  // Each argument becomes one script line, so a line with spaces must be quoted in the shell;
  // arguments a and b are sent as "a\nb\n".
  for (std::size_t i = 3; i < args.size(); ++i) lines += Utf8(args[i]) + "\n";
  std::string answer;
  if (!psim::SendControl(args[2], lines, &answer)) {
    std::fprintf(stderr, "printersim: no simulator answers on %s\n", Utf8(args[2]).c_str());
    return 1;
  }
  std::fputs(answer.c_str(), stdout);
  if (!answer.empty() && answer.back() != '\n') std::fputc('\n', stdout);
  // rfind with position 0 tests only the start of the answer: "error: x" exits with 1, "no error"
  // with 0.
  return answer.rfind("error", 0) == 0 ? 1 : 0;
}

}  // namespace

int main() {
  int argc = 0;
  // The wide command line keeps characters outside the ANSI code page. The array is a single
  // allocation, so the strings are copied into args before LocalFree.
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::wstring> args(argv, argv + argc);
  LocalFree(argv);
  // Recognised only as the first argument; further along, the option loop refuses it with the
  // usage text.
  if (args.size() >= 2 && args[1] == L"--send") return Send(args);

  psim::ServerOptions options;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::wstring& a = args[i];
    if (a == L"--no-pictures") {
      options.pictures = false;
      continue;
    }
    // Past this point each option takes a value, so a last argument standing alone is a usage
    // error.
    if (i + 1 >= args.size()) return std::fputs(kUsage, stderr), 2;
    const std::wstring& value = args[++i];
    if (a == L"--pipe") options.pipe = value;
    else if (a == L"--device") options.deviceInterface = value;
    else if (a == L"--out") options.outputDir = value;
    else if (a == L"--script") {
      if (!ReadText(value, &options.script)) {
        std::fprintf(stderr, "printersim: cannot read %s\n", Utf8(value).c_str());
        return 1;
      }
    } else {
      return std::fputs(kUsage, stderr), 2;
    }
  }
  psim::Server server;
  std::string error;
  if (!server.Start(options, &error)) {
    std::fprintf(stderr, "printersim: %s\n", error.c_str());
    return 1;
  }
  std::printf("printersim: serving %s\n", Utf8(server.DevicePath()).c_str());
  // Stdout is buffered when redirected, so without the flush a program waiting for this line might
  // not see it until exit.
  std::fflush(stdout);
  // The main thread only waits here; the server thread sets its quit event once the device reports
  // a quit request.
  WaitForSingleObject(server.QuitEvent(), INFINITE);
  server.Stop();
  return 0;
}
