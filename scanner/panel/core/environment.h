// What the scan dialog's core asks of its surroundings: process and system
// facts, compound files, the library loader and the user's screen. The DLL
// answers with Windows; tests answer with fakes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace panel {

// Results in the platform's HRESULT values.
using HResult = std::int32_t;
constexpr HResult kOk = 0;
constexpr HResult kFail = static_cast<HResult>(0x80004005);
constexpr HResult kStgFileNotFound = static_cast<HResult>(0x80030002);
constexpr HResult kStgReadFault = static_cast<HResult>(0x8003001E);
constexpr HResult kStgWriteFault = static_cast<HResult>(0x8003001D);
inline bool Failed(HResult hr) { return hr < 0; }

struct OsVersion {
  enum Platform : std::uint32_t { kWin32s = 0, kWindows9x = 1, kWindowsNT = 2 };
  std::uint32_t platform = kWindowsNT;
  std::uint32_t major = 5;
  std::uint32_t minor = 1;
  std::string servicePack;  // the version's service-pack text
};

class SystemFacts {
 public:
  virtual ~SystemFacts() = default;
  virtual OsVersion Version() = 0;
  virtual std::uint16_t DefaultLanguage() = 0;       // the system's default language identifier
  virtual std::string ProcessFileName() = 0;          // full path of the process's program
  // The "Path" value of the user's scanner key; false when key or value is missing.
  virtual bool InstallPathValue(std::string* value) = 0;
  virtual std::string WindowsFolder() = 0;
  // The user's personal documents folder, created when missing; false when
  // there is none.
  virtual bool PersonalFolder(std::string* folder) = 0;
  virtual std::string LocaleLanguage() = 0;           // [intl] sLanguage, "enu" when unset
  virtual bool FileExists(const std::string& path) = 0;
};

// One open compound file: whole streams of its root storage.
class StreamFile {
 public:
  virtual ~StreamFile() = default;
  // Reads stream `name`, at most `limit` + 1 bytes: a caller sees a stream
  // longer than it expects without reading all of it.
  virtual HResult ReadStream(const std::string& name, std::size_t limit, std::vector<std::uint8_t>* bytes) = 0;
  // Creates or replaces stream `name` and writes all the bytes.
  virtual HResult WriteStream(const std::string& name, const std::uint8_t* data, std::size_t size) = 0;
  // Makes the writes durable; the file is closed by destruction.
  virtual HResult Commit() = 0;
};

class StreamFiles {
 public:
  virtual ~StreamFiles() = default;
  enum Access { kRead, kReadWrite };
  // Opens an existing file exclusively.
  virtual HResult Open(const std::string& path, Access access, std::unique_ptr<StreamFile>* out) = 0;
  // Creates a new file, replacing one of that name.
  virtual HResult Create(const std::string& path, std::unique_ptr<StreamFile>* out) = 0;
  // Moves `from` over `to` in one step; false when it could not.
  virtual bool Replace(const std::string& from, const std::string& to) = 0;
  virtual void Remove(const std::string& path) = 0;
};

// Libraries by full path, their exports by name.
using AnyProc = void (*)();
class LibraryLoader {
 public:
  virtual ~LibraryLoader() = default;
  virtual void* Load(const std::string& path) = 0;  // null when it does not load
  virtual AnyProc Lookup(void* module, const char* name) = 0;
  virtual int Release(void* module) = 0;            // the release's result (nonzero done)
  // The system's text for the thread's last error.
  virtual std::string LastErrorText() = 0;
};

class PanelScreen {
 public:
  virtual ~PanelScreen() = default;
  // The text in the user's language (the text itself when untranslated).
  virtual std::string Translate(const std::string& text) = 0;
  // A message box of `style`; the button the user chose.
  virtual int ShowMessage(const std::string& text, std::uint32_t style) = 0;
};

// Message box styles the panel uses.
constexpr std::uint32_t kStyleSystemModal = 0x1000;
constexpr std::uint32_t kStyleTopmost = 0x40000;
constexpr std::uint32_t kStyleRightToLeft = 0x100000;

struct PanelEnvironment {
  SystemFacts* facts = nullptr;
  StreamFiles* files = nullptr;
  LibraryLoader* loader = nullptr;
  PanelScreen* screen = nullptr;
};

}  // namespace panel
