// The structured-storage operations the store needs, so that its logic runs
// over OLE compound files in the library and over a memory fake in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace profstore {

class Stream {
 public:
  virtual ~Stream() = default;
  // Each moves up to `size` bytes from the current position and reports the
  // count in *moved; false when the platform reports a failure.
  virtual bool Read(void* data, std::uint32_t size, std::uint32_t* moved) = 0;
  virtual bool Write(const void* data, std::uint32_t size, std::uint32_t* moved) = 0;
  virtual bool SetSize(std::uint32_t size) = 0;
};

class Enumeration {
 public:
  virtual ~Enumeration() = default;
  // The next element's name, cut to capacity - 1 characters and terminated;
  // false when no element is left.
  virtual bool Next(char16_t* name, std::size_t capacity) = 0;
};

class Storage {
 public:
  virtual ~Storage() = default;
  // Opens an existing stream for reading or for writing; null on failure.
  virtual std::unique_ptr<Stream> OpenStream(const char16_t* name, bool write) = 0;
  // Creates a stream for writing, replacing one of that name; null on failure.
  virtual std::unique_ptr<Stream> CreateStream(const char16_t* name) = 0;
  virtual bool DestroyElement(const char16_t* name) = 0;
  // Starts an enumeration of the elements; null on failure.
  virtual std::unique_ptr<Enumeration> Enumerate() = 0;
};

// What a handle from one of the Open exports owns: one reference to the root
// storage, one to the sub-storage and the enumeration in progress. Members go
// in reverse order, so the enumeration is dropped before the storages.
struct StoreHandle {
  std::unique_ptr<Storage> root;
  std::unique_ptr<Storage> sub;
  std::unique_ptr<Enumeration> enumeration;
};

}  // namespace profstore
