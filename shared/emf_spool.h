// The EMF spool file of a job of datatype "NT EMF": a run of records, each an
// 8-byte head (u32 type, u32 size) and its data, read with every size checked
// against the bytes that are left; the header of a page's enhanced metafile;
// and a builder of such files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shared/page_layout_record.h"

namespace emfspool {

// The file header; unlike every other record its size counts the head.
constexpr std::uint32_t kHeaderRecord = 0x10000;
// The settings record (a DEVMODE) in effect from here on.
constexpr std::uint32_t kDevModeRecord = 3;
// One page: a whole enhanced metafile.
constexpr std::uint32_t kPageRecord = 12;
constexpr std::uint32_t kHeadSize = 8;

// Random access to a spool file's bytes.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() = 0;
  // Reads exactly n bytes at offset; false when they are not all there.
  virtual bool ReadAt(std::uint64_t offset, void* out, std::size_t n) = 0;
};

class MemorySource final : public ByteSource {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  explicit MemorySource(const std::vector<std::uint8_t>& bytes) : MemorySource(bytes.data(), bytes.size()) {}
  std::uint64_t Size() override { return size_; }
  bool ReadAt(std::uint64_t offset, void* out, std::size_t n) override;

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

struct Record {
  std::uint32_t type = 0;
  std::uint64_t offset = 0;  // of the data, just after the head
  std::uint32_t size = 0;    // of the data (a header's size less its head)
};

enum class Step {
  kRecord,  // *record holds the next record
  kEnd,     // the last record ended exactly at the end of the file
  kBad,     // a head that is cut short, a header smaller than its head, or a
            // record larger than the bytes left; the walk stays bad
};

class Walker {
 public:
  explicit Walker(ByteSource& source);
  Step Next(Record* record);
  // The next page record, passing over every other kind.
  Step NextPage(Record* record);

 private:
  ByteSource& source_;
  std::uint64_t size_;
  std::uint64_t position_ = 0;
  bool bad_ = false;
};

// What a page's metafile header says (the published EMR_HEADER).
struct EmfHeader {
  LayoutRect bounds;  // what the drawing covers, device units, inclusive
  LayoutRect frame;   // the picture frame, 0.01 mm
  std::int32_t deviceWidth, deviceHeight;  // reference device, pixels
  std::int32_t deviceWidthMm, deviceHeightMm;
};

constexpr std::size_t kEmfHeaderSize = 88;
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"

// Reads the header from the first kEmfHeaderSize bytes of a metafile of
// metafile_size bytes; false unless it is an EMR_HEADER record with the
// signature whose size fits the metafile.
bool ParseEmfHeader(const std::uint8_t* head, std::uint64_t metafile_size, EmfHeader* out);

// Every page record and settings record of a spool file, and for each page
// the settings record in effect (the last one before it; -1 for none).
struct SpoolIndex {
  struct Page {
    Record metafile;
    int devmode = -1;
  };
  std::vector<Record> devmodes;
  std::vector<Page> pages;
};

// False when a record is malformed (the walk must reach the end cleanly).
bool IndexSpoolFile(ByteSource& source, SpoolIndex* index);

// Writes a spool file image record by record.
class SpoolFileBuilder {
 public:
  // The header record: version 0x10000, size, offset of the document name
  // (UTF-16, terminated) and of the output name (0: none), padded to 4 bytes.
  void Header(const std::u16string& document);
  void Add(std::uint32_t type, const void* data, std::size_t size);
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  void PutU32(std::uint32_t v);
  std::vector<std::uint8_t> bytes_;
};

}  // namespace emfspool
