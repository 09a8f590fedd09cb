// The printer class installer's part: the driver's files, then the driver,
// language monitor and print processor registered with the spooler.
#include "platform/devinstall/devinstall.h"

#include <winspool.h>

#include <set>

namespace devinstall {
namespace {

// Installs a printer driver in three stages: it lists the files the INF section names with their
// target folders, copies them through one SetupAPI queue, and registers the components with the
// spooler. The file list drives the copy and is used again at registration to find the driver's
// dependent files. Copying must come first, because the spooler is given file names that have to
// be in place already. Each stage ends the work on failure, and this constant is returned when a
// failed copy left no error code.
constexpr DWORD kError = ERROR_GEN_FAILURE;

// Both spooler queries share this signature, so one helper serves them; the nulls mean the local
// machine and its own environment. The size passed leaves out the last zeroed character, so the
// text stays terminated. A failed query gives an empty string.
std::wstring SpoolerFolder(BOOL(WINAPI* query)(LPWSTR, LPWSTR, DWORD, LPBYTE, DWORD, LPDWORD)) {
  wchar_t dir[MAX_PATH] = {};
  DWORD needed = 0;
  if (!query(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dir), sizeof dir - sizeof(wchar_t), &needed)) {
    return std::wstring();
  }
  return dir;
}

// The spooler's directory ids: 66000 the driver directory, 66001 the print
// processor directory, 66002 the system directory (monitors), 66003 the
// colour directory, 66004 the driver directory again.
std::wstring SpoolerDirId(int id) {
  wchar_t system_dir[MAX_PATH] = {};
  GetSystemDirectoryW(system_dir, MAX_PATH);
  switch (id) {
    case 66000:
    case 66004:
      return SpoolerFolder(GetPrinterDriverDirectoryW);
    case 66001:
      return SpoolerFolder(GetPrintProcessorDirectoryW);
    case 66002:
      return system_dir;
    case 66003:
      return std::wstring(system_dir) + L"\\spool\\drivers\\color";
    default:
      return std::wstring();
  }
}

// Field 0 is the line's key and values start at 1. A missing field and one too long for the buffer
// both give an empty string.
std::wstring Field(PINFCONTEXT line, DWORD index) {
  wchar_t text[MAX_PATH * 2];
  DWORD size = 0;
  if (!SetupGetStringFieldW(line, index, text, MAX_PATH * 2, &size)) return std::wstring();
  return text;
}

// The first field of `key` in the section, empty when there is none.
std::wstring Value(HINF inf, const std::wstring& section, const wchar_t* key, DWORD index = 1) {
  INFCONTEXT line;
  if (!SetupFindFirstLineW(inf, section.c_str(), key, &line)) return std::wstring();
  return Field(&line, index);
}

// Where a file section goes: its DestinationDirs line or DefaultDestDir.
std::wstring TargetFolder(HINF inf, const std::wstring& file_section) {
  INFCONTEXT line;
  // The section's own line wins; the default is looked up only when there is none. Either way the
  // line is left in place for reading the id and the subfolder.
  if (!SetupFindFirstLineW(inf, L"DestinationDirs", file_section.c_str(), &line) &&
      !SetupFindFirstLineW(inf, L"DestinationDirs", L"DefaultDestDir", &line)) {
    return std::wstring();
  }
  INT id = 0;
  if (!SetupGetIntField(&line, 1, &id)) return std::wstring();
  std::wstring folder = SpoolerDirId(id);
  // An empty folder means that SpoolerDirId gave no answer, as for ordinary ids such as the system
  // directory's, so SetupAPI resolves the target itself, subfolder included.
  if (folder.empty()) {
    wchar_t path[MAX_PATH];
    if (!SetupGetTargetPathW(inf, nullptr, file_section.c_str(), path, MAX_PATH, nullptr)) return std::wstring();
    return path;
  }
  const std::wstring sub = Field(&line, 2);
  return sub.empty() ? folder : folder + L"\\" + sub;
}

// The two names differ when the INF renames a file on copying.
struct Copy {
  std::wstring source_name;
  std::wstring target_name;
  std::wstring folder;
};

// Every file the install section's CopyFiles names ("@file" or a file
// section), with where it goes.
bool ListCopies(HINF inf, const std::wstring& section, std::vector<Copy>* copies) {
  INFCONTEXT line;
  // A section without CopyFiles has nothing to copy, which is not an error.
  if (!SetupFindFirstLineW(inf, section.c_str(), L"CopyFiles", &line)) return true;
  do {
    for (DWORD i = 1, n = SetupGetFieldCount(&line); i <= n; ++i) {
      const std::wstring item = Field(&line, i);
      if (item.empty()) continue;
      if (item[0] == L'@') {
        // A file named directly belongs to no file section, so the default line is asked for by
        // its own name.
        const std::wstring folder = TargetFolder(inf, L"DefaultDestDir");
        if (folder.empty()) return false;
        copies->push_back({item.substr(1), item.substr(1), folder});
        continue;
      }
      const std::wstring folder = TargetFolder(inf, item);
      if (folder.empty()) return false;
      INFCONTEXT file;
      if (!SetupFindFirstLineW(inf, item.c_str(), nullptr, &file)) continue;
      do {
        // The target name comes first and the source is optional: "a.dll,b.dll" copies b.dll as
        // a.dll, while "a.dll" alone keeps its name.
        const std::wstring target = Field(&file, 1);
        const std::wstring source = Field(&file, 2);
        if (!target.empty()) copies->push_back({source.empty() ? target : source, target, folder});
      } while (SetupFindNextLine(&file, &file));
    }
  } while (SetupFindNextMatchLineW(&line, L"CopyFiles", &line));
  return true;
}

// Passed through the queue as its context. It keeps the copy error for CopyAll and holds the
// default handler's own context, which that handler needs for every other notification.
struct QueueState {
  PVOID default_context = nullptr;
  DWORD error = ERROR_SUCCESS;
};

// The default handling, except that a failed copy ends the queue with its
// error instead of asking.
UINT CALLBACK QueueCallback(PVOID context, UINT notification, UINT_PTR param1, UINT_PTR param2) {
  auto* state = static_cast<QueueState*>(context);
  if (notification == SPFILENOTIFY_COPYERROR) {
    state->error = reinterpret_cast<FILEPATHS_W*>(param1)->Win32Error;
    return FILEOP_ABORT;
  }
  return SetupDefaultQueueCallbackW(state->default_context, notification, param1, param2);
}

// Queues all files and commits them together, so nothing is copied if one could not be queued.
// Returns zero only when the commit succeeded.
DWORD CopyAll(const std::vector<Copy>& copies, const std::wstring& source_root) {
  HSPFILEQ queue = SetupOpenFileQueue();
  if (queue == INVALID_HANDLE_VALUE) return GetLastError();
  bool queued = true;
  for (const Copy& c : copies) {
    // The result is ignored because the folder usually exists already; a folder that is really
    // missing shows up as a copy error.
    CreateDirectoryW(c.folder.c_str(), nullptr);
    queued = queued && SetupQueueCopyW(queue, source_root.c_str(), nullptr, c.source_name.c_str(), nullptr, nullptr,
                                       c.folder.c_str(), c.target_name.c_str(), 0);
  }
  QueueState state;
  state.default_context = SetupInitDefaultQueueCallbackEx(nullptr, static_cast<HWND>(INVALID_HANDLE_VALUE), 0, 0, nullptr);
  const BOOL committed = queued && SetupCommitFileQueueW(nullptr, queue, QueueCallback, &state);
  // The callback's code names the copy that failed, so it is preferred to the last error, which is
  // read before the cleanup calls can change it.
  DWORD error = committed ? ERROR_SUCCESS : (state.error ? state.error : GetLastError());
  // A failure must not return zero, or InstallPrinterDriver would go on to register missing files.
  if (!committed && error == ERROR_SUCCESS) error = kError;
  SetupTermDefaultQueueCallback(state.default_context);
  SetupCloseFileQueue(queue);
  return error;
}

// "name,file" as one field or two.
void NameAndFile(HINF inf, const std::wstring& section, const wchar_t* key, std::wstring* name, std::wstring* file) {
  *name = Value(inf, section, key, 1);
  *file = Value(inf, section, key, 2);
  // A quoted "Monitor X,x.dll" arrives as one field and is split into "Monitor X" and "x.dll". The
  // file part is taken before the name is cut, and a separate second field leaves the name whole.
  const std::size_t comma = name->find(L',');
  if (file->empty() && comma != std::wstring::npos) {
    *file = name->substr(comma + 1);
    name->resize(comma);
  }
}

// The monitor and the print processor are registered before the driver, since the driver entry
// refers to the monitor by name. The spooler structures take writable pointers, hence the local
// strings, which must outlive the calls.
DWORD RegisterDriver(HINF inf, const std::wstring& section, const std::wstring& model,
                     const std::vector<Copy>& copies) {
  std::wstring monitor_name, monitor_file, processor_name, processor_file;
  NameAndFile(inf, section, L"LanguageMonitor", &monitor_name, &monitor_file);
  NameAndFile(inf, section, L"PrintProcessor", &processor_name, &processor_file);
  if (!monitor_file.empty()) {
    MONITOR_INFO_2W monitor = {&monitor_name[0], nullptr, &monitor_file[0]};
    // A monitor left by an earlier installation is accepted, so the same driver can be installed
    // again.
    if (!AddMonitorW(nullptr, 2, reinterpret_cast<BYTE*>(&monitor)) &&
        GetLastError() != ERROR_PRINT_MONITOR_ALREADY_INSTALLED) {
      return GetLastError();
    }
  }
  if (!processor_file.empty() && !AddPrintProcessorW(nullptr, nullptr, &processor_file[0], &processor_name[0])) {
    return GetLastError();
  }
  std::wstring driver_file = Value(inf, section, L"DriverFile");
  std::wstring data_file = Value(inf, section, L"DataFile");
  std::wstring config_file = Value(inf, section, L"ConfigFile");
  std::wstring help_file = Value(inf, section, L"HelpFile");
  std::wstring datatype = Value(inf, section, L"DefaultDataType");
  // Every other file that went to the driver directory depends on the driver.
  const std::wstring driver_dir = SpoolerDirId(66000);
  const std::set<std::wstring> named = {driver_file, data_file, config_file, help_file};
  std::wstring dependent;
  for (const Copy& c : copies) {
    // Files in subfolders or other directories do not match driver_dir and are left out, as are
    // the four files passed in fields of their own.
    if (c.folder == driver_dir && !named.count(c.target_name)) dependent += c.target_name + L'\0';
  }
  // Ends the multi-string: files a and b give a, null, b, null, null.
  dependent += L'\0';
  std::wstring name = model;
  DRIVER_INFO_3W info = {};
  // Version 3 marks a user-mode driver.
  info.cVersion = 3;
  info.pName = &name[0];
  info.pDriverPath = &driver_file[0];
  info.pDataFile = &data_file[0];
  info.pConfigFile = &config_file[0];
  // The help file, monitor and data type are optional, and null tells the spooler there is none.
  info.pHelpFile = help_file.empty() ? nullptr : &help_file[0];
  info.pDependentFiles = &dependent[0];
  info.pMonitorName = monitor_name.empty() ? nullptr : &monitor_name[0];
  info.pDefaultDataType = datatype.empty() ? nullptr : &datatype[0];
  return AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&info)) ? ERROR_SUCCESS : GetLastError();
}

}  // namespace

DWORD InstallPrinterDriver(HINF inf, const std::wstring& section, const std::wstring& source_root,
                           const std::wstring& model) {
  std::vector<Copy> copies;
  // False means that a target folder could not be resolved; nothing has been copied at that point.
  if (!ListCopies(inf, section, &copies)) return ERROR_INVALID_DATA;
  if (const DWORD error = CopyAll(copies, source_root)) return error;
  return RegisterDriver(inf, section, model, copies);
}

}  // namespace devinstall
