// spooladmin.exe: sets up the stand-in spooler's printers for the demo and
// for manual runs, and shows or extracts its jobs.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/winspool/admin/spooladmin.h"
#include "shared/win/utf8.h"

namespace {

const char kUsage[] =
    "usage: spooladmin <command> ...\n"
    "  reset                          remove every printer, job and spool file\n"
    "  add <printer> [options]        add or replace a printer\n"
    "      --port P --driver D --driver-file F --data-file F --config-file F\n"
    "      --help-file F --monitor M --install PATH (repeatable) --devmode FILE\n"
    "      --no-keep (printed jobs leave the queue) --default\n"
    "      --print-processor PATH (installs <name>.dll; it prints the printer's jobs)\n"
    "  remove <printer>\n"
    "  default <printer>\n"
    "  set-dword <printer> <value> <number>\n"
    "  jobs <printer>                 list job ids, status and size\n"
    "  job-bytes <job id> <file>      copy a job's bytes to a file\n"
    "  port-bytes <job id> <file>     copy what its print processor sent to the port\n"
    "  where                          print the database and driver folders\n"
    "  device <name> --port N --link PATH [--unlinked] [--description TEXT] [--vid-pid X]\n"
    "                                 a USB printing interface (the simulator's pipe as PATH)\n"
    "  linked <name> 0|1              its Linked value (unplug, plug in)\n"
    "  remove-devices                 every interface made here\n";

// Returns 1 so that a caller can report and set the exit code in one expression. An API call
// placed between the failure and this one can replace the number that gets printed.
int Failed(const char* what) {
  std::fprintf(stderr, "spooladmin: %s failed, error %lu\n", what, GetLastError());
  return 1;
}

// Appends to out in pieces, so the file's size need not be known first. A file of 5000 bytes
// arrives as 4096, then 904, then a read of 0 that ends the loop.
bool ReadAll(const std::wstring& path, std::vector<std::uint8_t>* out) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  std::uint8_t chunk[4096];
  DWORD got = 0;
  while (ReadFile(h, chunk, sizeof chunk, &got, nullptr) && got > 0) out->insert(out->end(), chunk, chunk + got);
  CloseHandle(h);
  return true;
}

int Add(const std::vector<std::wstring>& args) {
  // The comma expression prints the usage and yields 2. The program, the command and the printer
  // name take indexes 0 to 2, so options start at 3.
  if (args.size() < 3) return std::fputs(kUsage, stderr), 2;
  spooladmin::PrinterSetup setup;
  setup.name = args[2];
  struct Option {
    const wchar_t* flag;
    std::wstring* target;
  };
  // The rows point into setup, so a match below writes straight to its member. Another option with
  // a plain text value needs only a row here.
  const Option options[] = {
      {L"--port", &setup.port},         {L"--driver", &setup.driver},
      {L"--driver-file", &setup.driver_file}, {L"--data-file", &setup.data_file},
      {L"--config-file", &setup.config_file}, {L"--help-file", &setup.help_file},
      {L"--monitor", &setup.monitor},
  };
  for (std::size_t i = 3; i < args.size(); ++i) {
    const std::wstring& a = args[i];
    // Options without a value must be handled before the code below, which consumes the next
    // argument as the value.
    if (a == L"--default") {
      setup.make_default = true;
      continue;
    }
    if (a == L"--no-keep") {
      setup.attributes &= ~PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS;
      continue;
    }
    // With "--port" as the last argument, i + 1 equals the size and there is no value to take.
    if (i + 1 >= args.size()) return std::fputs(kUsage, stderr), 2;
    const std::wstring& value = args[++i];
    bool known = false;
    for (const Option& o : options) {
      if (a == o.flag) {
        *o.target = value;
        known = true;
      }
    }
    if (a == L"--install") {
      setup.install.push_back(value);
      known = true;
    } else if (a == L"--print-processor") {
      // This runs during parsing, before AddPrinter, while most other options only fill in setup.
      if (!spooladmin::InstallPrintProcessor(value)) return Failed("installing the print processor");
      // Takes the file name without folder and extension: "C:\out\proc.dll" gives "proc.dll", then
      // "proc". Without a separator npos + 1 wraps to 0, which keeps the whole string.
      std::wstring module = value.substr(value.find_last_of(L"\\/") + 1);
      setup.print_processor = module.substr(0, module.rfind(L'.'));
      known = true;
    } else if (a == L"--devmode") {
      if (!ReadAll(value, &setup.devmode)) return Failed("reading the DEVMODE file");
      known = true;
    }
    // A flag nobody recognised is refused only here, after its value was taken but before
    // AddPrinter is called.
    if (!known) return std::fputs(kUsage, stderr), 2;
  }
  return spooladmin::AddPrinter(setup) ? 0 : Failed("add");
}

int Jobs(const std::wstring& printer) {
  for (DWORD id : spooladmin::JobIds(printer)) {
    qspool::Job job;
    std::vector<std::uint8_t> bytes;
    // An id whose record cannot be fetched is left out of the list instead of ending it.
    if (!spooladmin::GetJob(id, &job)) continue;
    spooladmin::ReadJobBytes(id, &bytes);
    std::printf("%lu status 0x%lx pages %lu bytes %zu document %s\n", static_cast<unsigned long>(id),
                static_cast<unsigned long>(job.status), static_cast<unsigned long>(job.pages), bytes.size(),
                qwin::Utf8(std::wstring(job.document.begin(), job.document.end())).c_str());
  }
  return 0;
}

int JobBytes(const std::wstring& id_text, const std::wstring& path, bool port) {
  std::vector<std::uint8_t> bytes;
  const DWORD id = static_cast<DWORD>(std::wcstoul(id_text.c_str(), nullptr, 10));
  // The flag port selects which of a job's two byte streams is copied. Text that is no number
  // gives id 0, which the database format refuses as a job id.
  if (!(port ? spooladmin::ReadPortBytes(id, &bytes) : spooladmin::ReadJobBytes(id, &bytes))) {
    return Failed("reading the job");
  }
  // Created only after the job was read, because CREATE_ALWAYS empties an existing file; a wrong
  // id leaves that file as it was.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Failed("creating the output file");
  DWORD written = 0;
  const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
  // WriteFile must also have taken the full count, so a short write is a failure.
  return ok && written == bytes.size() ? 0 : Failed("writing the output file");
}

int Device(const std::vector<std::wstring>& args) {
  if (args.size() < 3) return std::fputs(kUsage, stderr), 2;
  spooladmin::DeviceInterface device;
  device.name = args[2];
  for (std::size_t i = 3; i < args.size(); ++i) {
    const std::wstring& a = args[i];
    if (a == L"--unlinked") {
      device.linked = false;
      continue;
    }
    if (i + 1 >= args.size()) return std::fputs(kUsage, stderr), 2;
    const std::wstring& value = args[++i];
    if (a == L"--port") device.port_number = static_cast<DWORD>(std::wcstoul(value.c_str(), nullptr, 10));
    else if (a == L"--link") device.symbolic_link = value;
    else if (a == L"--description") device.description = value;
    else if (a == L"--vid-pid") device.vid_pid = static_cast<DWORD>(std::wcstoul(value.c_str(), nullptr, 0));
    else return std::fputs(kUsage, stderr), 2;
  }
  return spooladmin::AddDeviceInterface(device) ? 0 : Failed("device");
}

}  // namespace

int main() {
  int argc = 0;
  // The wide command line is split here because plain main would receive its arguments in the ANSI
  // code page. The array is one block, freed with LocalFree once args holds copies.
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::wstring> args(argv, argv + argc);
  LocalFree(argv);
  if (args.size() < 2) return std::fputs(kUsage, stderr), 2;
  const std::wstring& command = args[1];
  // A known command with the wrong number of arguments matches none of these tests and falls
  // through to the usage text at the end.
  if (command == L"reset" && args.size() == 2) return spooladmin::Reset() ? 0 : Failed("reset");
  if (command == L"add") return Add(args);
  if (command == L"remove" && args.size() == 3) return spooladmin::RemovePrinter(args[2]) ? 0 : Failed("remove");
  if (command == L"default" && args.size() == 3) return spooladmin::SetDefaultPrinter(args[2]) ? 0 : Failed("default");
  if (command == L"set-dword" && args.size() == 5) {
    // Base 0 takes decimal or, with 0x, hexadecimal numbers.
    const DWORD value = static_cast<DWORD>(std::wcstoul(args[4].c_str(), nullptr, 0));
    return spooladmin::SetPrinterDword(args[2], args[3], value) ? 0 : Failed("set-dword");
  }
  if (command == L"jobs" && args.size() == 3) return Jobs(args[2]);
  if (command == L"job-bytes" && args.size() == 4) return JobBytes(args[2], args[3], false);
  if (command == L"port-bytes" && args.size() == 4) return JobBytes(args[2], args[3], true);
  if (command == L"device") return Device(args);
  // Only the exact text "1" links the device; other text unlinks it.
  if (command == L"linked" && args.size() == 4)
    return spooladmin::SetDeviceLinked(args[2], args[3] == L"1") ? 0 : Failed("linked");
  if (command == L"remove-devices" && args.size() == 2) return spooladmin::RemoveDeviceInterfaces() ? 0 : 1;
  if (command == L"where" && args.size() == 2) {
    std::printf("database %s\ndrivers %s\n", qwin::Utf8(spooladmin::DatabaseDirectory()).c_str(),
                qwin::Utf8(spooladmin::DriverFolder()).c_str());
    return 0;
  }
  std::fputs(kUsage, stderr);
  return 2;
}
