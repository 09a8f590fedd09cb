// What the host link asks of its surroundings: named file mappings, the
// host's window and its messages, the panel's own window, the disk and the
// host's INI files. The DLL answers with Windows; tests answer with fakes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace panel {

// A window as the link sees it (an HWND in the DLL).
using WindowId = std::uintptr_t;

// One named mapping with its backing file; destruction unmaps, closes and
// deletes the file.
class FileMapping {
 public:
  virtual ~FileMapping() = default;
  virtual std::uint8_t* View() = 0;
};

enum class MappingError { kNone, kFailed, kNameTaken };

class MappingMaker {
 public:
  virtual ~MappingMaker() = default;
  // Creates the backing file anew and a zero-filled read-write mapping of
  // `size` bytes under `name`; a name that already exists is refused
  // (kNameTaken): someone else would share the panel's data.
  virtual std::unique_ptr<FileMapping> Create(const std::string& path, const std::string& name, std::uint32_t size,
                                              MappingError* error) = 0;
};

class HostWindows {
 public:
  virtual ~HostWindows() = default;
  // A top-level window of that exact title (of process `process` unless it
  // is 0), or 0.
  virtual WindowId FindTopLevel(const std::string& title, std::uint32_t process) = 0;
  virtual bool Exists(WindowId window) = 0;
  virtual std::uint32_t ProcessOf(WindowId window) = 0;  // 0 when gone
  virtual std::uint32_t CurrentProcess() = 0;
  // WM_COPYDATA from `from` to `to`, synchronously; the host's answer.
  virtual std::intptr_t SendCopyData(WindowId to, WindowId from, std::uint32_t code, std::uint32_t size,
                                     const void* data) = 0;
};

class DiskSpace {
 public:
  virtual ~DiskSpace() = default;
  // Free bytes of the drive of `root` ("C:\\"): the caller's share, or with
  // `clusters` the free clusters times their bytes; false when unknown.
  virtual bool FreeBytes(const std::string& root, bool clusters, std::uint64_t* bytes) = 0;
};

class ProfileFiles {
 public:
  virtual ~ProfileFiles() = default;
  virtual int ReadInt(const std::string& path, const std::string& section, const std::string& key, int fallback) = 0;
};

struct HostEnvironment {
  MappingMaker* mappings = nullptr;
  HostWindows* windows = nullptr;
  DiskSpace* disk = nullptr;
  ProfileFiles* profiles = nullptr;
};

// The panel's main window, as the link's sequences drive it.
class PanelWindow {
 public:
  virtual ~PanelWindow() = default;
  virtual WindowId Id() = 0;
  virtual void Enable(bool enable) = 0;
  virtual void BringToFront() = 0;
  virtual void Close() = 0;
  // An internal code to the panel's children (page refreshes and the like).
  virtual void Notify(int code, std::intptr_t value) = 0;
  virtual void RefreshStatus() = 0;
  // Rows of the preview line buffer arrived.
  virtual void DrawRows(std::uint32_t count) = 0;
  // The current job goes to the printer: its page reads the printer's
  // settings again (after a preview).
  virtual void RecheckPrinter() {}
};

// The preview image store and the tone tables, which other parts of the
// panel provide.
class PreviewStore {
 public:
  virtual ~PreviewStore() = default;
  // Loads the cache of the shown preview (zoom or full); `remove` deletes
  // the file first. 1 loaded.
  virtual int LoadCache(bool remove) = 0;
  virtual void SaveCache() = 0;
  // Region and image type detection over a fresh full preview.
  virtual void DetectAfterPreview() = 0;
  // Makes job `index`'s tables from the preview into the table set.
  virtual bool MakeJobTables(int index) = 0;
};

}  // namespace panel
