// The compound-file operations the catalog needs, with the platform's result
// codes, so that its logic runs over OLE structured storage in the library
// and over a memory fake in tests and the fuzz target.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace targetapp {

// HRESULT values as the exports return them.
using HResult = std::int32_t;
constexpr HResult kOk = 0;
constexpr HResult kFalse = 1;  // S_FALSE: an enumeration has no element left
constexpr HResult kFail = static_cast<HResult>(0x80004005);
constexpr HResult kPointer = static_cast<HResult>(0x80004003);
constexpr HResult kOutOfMemory = static_cast<HResult>(0x8007000E);
constexpr HResult kStgFileNotFound = static_cast<HResult>(0x80030002);
constexpr HResult kStgAccessDenied = static_cast<HResult>(0x80030005);
constexpr HResult kStgReadFault = static_cast<HResult>(0x8003001E);
constexpr HResult kStgWriteFault = static_cast<HResult>(0x8003001D);
constexpr HResult kStgShareViolation = static_cast<HResult>(0x80030020);
constexpr HResult kStgFileExists = static_cast<HResult>(0x80030050);
constexpr HResult kStgInvalidName = static_cast<HResult>(0x800300FC);
constexpr HResult kStgInvalidFlag = static_cast<HResult>(0x800300FF);
inline bool Failed(HResult hr) { return hr < 0; }

// Storage modes (published STGM flags) the catalog uses.
constexpr std::uint32_t kModeRead = 0x10;         // read, exclusive
constexpr std::uint32_t kModeReadWrite = 0x12;    // read and write, exclusive
constexpr std::uint32_t kModeCreate = 0x1012;     // create, read and write, exclusive
constexpr std::uint32_t kCreateFlag = 0x1000;
constexpr std::uint32_t kAccessMask = 0x3;         // 0 read, 1 write, 2 read-write

using Name = std::u16string;

class Stream {
 public:
  virtual ~Stream() = default;
  // Move up to `size` bytes from or to the current position; *moved gets
  // the count. A result of success with fewer bytes is the end of the stream.
  virtual HResult Read(void* data, std::uint32_t size, std::uint32_t* moved) = 0;
  virtual HResult Write(const void* data, std::uint32_t size, std::uint32_t* moved) = 0;
};

class ElementEnum {
 public:
  virtual ~ElementEnum() = default;
  // The next element's name: kOk, kFalse when none is left, or a failure.
  virtual HResult Next(Name* name) = 0;
};

class Storage {
 public:
  virtual ~Storage() = default;
  virtual HResult OpenStorage(const Name& name, std::uint32_t mode, std::unique_ptr<Storage>* out) = 0;
  // Creates a storage; with kCreateFlag in the mode, replaces one of that name.
  virtual HResult CreateStorage(const Name& name, std::uint32_t mode, std::unique_ptr<Storage>* out) = 0;
  virtual HResult OpenStream(const Name& name, std::uint32_t mode, std::unique_ptr<Stream>* out) = 0;
  virtual HResult CreateStream(const Name& name, std::uint32_t mode, std::unique_ptr<Stream>* out) = 0;
  virtual HResult EnumElements(std::unique_ptr<ElementEnum>* out) = 0;
  virtual HResult DestroyElement(const Name& name) = 0;
};

// Compound files by path, and the text conversion of the platform's ANSI
// code page (paths and display names are ANSI, element names UTF-16).
class CompoundFiles {
 public:
  virtual ~CompoundFiles() = default;
  virtual HResult Open(const char* path, std::uint32_t mode, std::unique_ptr<Storage>* out) = 0;
  virtual HResult Create(const char* path, std::uint32_t mode, std::unique_ptr<Storage>* out) = 0;
  // False when the text cannot be converted.
  virtual bool ToName(const char* ansi, std::size_t length, Name* out) = 0;
};

}  // namespace targetapp
