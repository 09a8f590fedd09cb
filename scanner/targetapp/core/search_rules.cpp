// Installed-target rules: always-installed classes, the printer and fax
// rules over the spooler's printers, the application rule over the table of
// known executables, win.ini and the registry.
#include "scanner/targetapp/core/search_rules.h"

#include <cstring>
#include <string>

#include "scanner/targetapp/core/record.h"
#include "scanner/targetapp/core/search_tables.h"

namespace targetapp {
namespace {

constexpr std::size_t kBuffer = appcat::kNameBytes;  // the 260-byte buffers of the search

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

std::string Field(const char* field, std::size_t capacity) { return std::string(field, FieldLength(field, capacity)); }

// The path goes to offset 318 and its drive and directory to 578; false
// when it does not fit.
bool SetPathAndFolder(AppBaseInfo* record, const std::string& path, SystemSources& sources) {
  const std::string folder = FolderOf(path, sources);
  if (path.size() >= kBuffer || folder.size() >= kBuffer) return false;
  SetField(record->szExePath, sizeof record->szExePath, path);
  SetField(record->szFolder, sizeof record->szFolder, folder);
  return true;
}

// Printer rule (fax off) and fax rule (fax on).
bool LocatePrinter(AppBaseInfo* record, SystemSources& sources, bool fax, std::vector<std::uint8_t>* attached) {
  std::vector<PrinterEntry> printers;
  if (!sources.ListPrinters(&printers) || printers.empty()) return false;
  if (fax) {
    // Counted afresh for every target: fax target 4001 + n is the n-th fax printer.
    std::uint32_t count = 0;
    for (PrinterEntry& printer : printers) {
      sources.LowerCase(&printer.name);
      if (!Contains(printer.name, "fax")) continue;
      const bool fits = SetField(record->szExePath, sizeof record->szExePath, printer.name);
      ++count;
      if (count + appcat::kFaxIdBase == record->wTargetId) return fits;
    }
    return false;
  }
  std::string byDefault;
  bool usable = sources.DefaultPrinter(&byDefault);
  if (usable) {
    sources.LowerCase(&byDefault);
    usable = !Contains(byDefault, "fax");
  }
  for (PrinterEntry& printer : printers) {
    sources.LowerCase(&printer.name);
    if (Contains(printer.name, "fax")) continue;
    if (usable && printer.name != byDefault) continue;
    if (!SetField(record->szExePath, sizeof record->szExePath, printer.name)) return false;
    if (record->dwExtraSize == 0 && !printer.devmode.empty()) {
      *attached = printer.devmode;
      record->pExtraData = attached->data();
      record->dwExtraSize = static_cast<std::uint32_t>(attached->size());
    }
    return true;
  }
  return false;
}

// The value as a string of fewer than 260 characters: up to its terminator,
// or all of it when it has none.
bool ValueText(const std::string& bytes, std::string* text) {
  *text = bytes.substr(0, bytes.find('\0'));
  return text->size() < kBuffer;
}

// The registry lookup of a known executable or of the App Paths key.
bool QueryAppPathKey(const char* key, const char* valueName, bool cut, AppBaseInfo* record,
                     SystemSources& sources) {
  ValueType type = ValueType::kOther;
  std::string bytes, value;
  if (sources.QueryValue(key, valueName, kBuffer, &type, &bytes) != QueryResult::kFound) return false;
  if (!ValueText(bytes, &value)) return false;
  if (type == ValueType::kExpandString) {
    std::string expanded;
    if (!sources.ExpandEnvironment(value, kBuffer, &expanded)) return false;
    value = expanded;
  }
  if (record->wTargetId == appcat::kIdKodakImaging) {
    if (sources.MajorVersion() >= 5) {
      // The value is the program path in quotation marks.
      if (value.size() < 2) return false;
      value = value.substr(1, value.size() - 2);
    } else {
      SetField(record->szFileName, sizeof record->szFileName, "kodakimg.exe");
    }
  }
  std::string path;
  if (!sources.LongPathName(value, kBuffer, &path)) return false;
  sources.LowerCase(&path);
  if (cut) path = path.substr(0, path.find('%'));
  if (!Contains(path, ".exe")) {
    path += '\\';
    path += Field(record->szFileName, sizeof record->szFileName);
  }
  return SetPathAndFolder(record, path, sources);
}

const KnownExecutable* FindKnown(const std::string& exe) {
  for (std::size_t i = 0; i < kKnownExecutableCount; ++i) {
    if (exe == kKnownExecutables[i].exe) return &kKnownExecutables[i];
  }
  return nullptr;
}

bool LocateApplication(AppBaseInfo* record, SystemSources& sources) {
  std::string exe = Field(record->szExeName, sizeof record->szExeName);
  sources.LowerCase(&exe);
  SetField(record->szExeName, sizeof record->szExeName, exe);
  if (!Contains(exe, ".exe")) return false;
  const KnownExecutable* known = FindKnown(exe);
  if (known == nullptr) {
    if (exe == "mspaint.exe" && sources.MajorVersion() >= 5) exe = "pbrush.exe";
    const std::string key = kAppPathsKey + exe;
    return QueryAppPathKey(key.c_str(), nullptr, false, record, sources);
  }
  switch (known->kind) {
    case LookupKind::kWindowsFolder:
      return SetPathAndFolder(record, sources.WindowsFolder() + "\\" + known->exe, sources);
    case LookupKind::kProfile: {
      const std::string value = sources.ProfileString(kPrestoSection, known->key, kProfileMissing, kBuffer);
      if (value == kProfileMissing) return false;
      return SetPathAndFolder(record, value, sources);
    }
    case LookupKind::kRegistry:
      return QueryAppPathKey(known->key, known->value, known->cutAtPercent, record, sources);
  }
  return false;
}

bool AlwaysInstalled(std::uint32_t classBit) {
  return classBit == appcat::kClassSaveAsFile || classBit == 0x2000000 || classBit == 0x4000000 ||
         classBit == appcat::kClassWallpaper;
}

}  // namespace

std::string FolderOf(const std::string& path, SystemSources& sources) {
  std::size_t end = 0;  // one past the last separator
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(path[i]);
    if (sources.IsLeadByte(byte) && i + 1 < path.size()) {
      ++i;
    } else if (byte == '\\' || byte == '/') {
      end = i + 1;
    }
  }
  if (end == 0 && path.size() >= 2 && path[1] == ':') end = 2;
  return path.substr(0, end);
}

int IsAppInstalled(AppBaseInfo* record, SystemSources& sources, std::vector<std::uint8_t>* attached) {
  const std::uint32_t classBit = record->dwClass;
  if (AlwaysInstalled(classBit)) return 1;
  if (classBit == appcat::kClassPrinter) return LocatePrinter(record, sources, false, attached) ? 1 : 0;
  if (classBit == appcat::kClassFax) return LocatePrinter(record, sources, true, attached) ? 1 : 0;
  return LocateApplication(record, sources) ? 1 : 0;
}

}  // namespace targetapp
