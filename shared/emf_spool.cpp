// Reading and writing the records of an EMF spool file.
#include "shared/emf_spool.h"

#include <cstring>

#include "shared/le_bytes.h"

namespace emfspool {
namespace {

using le::LoadI32;
using le::LoadU32;

// Walks a spool file's records front to back and builds such files in memory. Walker::Next reads a
// head through the ByteSource, checks it against the size taken at construction and steps over the
// data without reading it; NextPage and IndexSpoolFile are loops over Next. The records they yield
// hold only offsets and sizes, so the data must still be read from the source.
LayoutRect RectAt(const std::uint8_t* p) { return {LoadI32(p), LoadI32(p + 4), LoadI32(p + 8), LoadI32(p + 12)}; }

}  // namespace

bool MemorySource::ReadAt(std::uint64_t offset, void* out, std::size_t n) {
  // Subtracting only after the first test avoids the wraparound that offset + n could have.
  if (offset > size_ || n > size_ - offset) return false;
  if (n) std::memcpy(out, data_ + offset, n);
  return true;
}

Walker::Walker(ByteSource& source) : source_(source), size_(source.Size()) {}

Step Walker::Next(Record* record) {
  if (bad_) return Step::kBad;
  if (position_ == size_) return Step::kEnd;
  std::uint8_t head[kHeadSize];
  if (size_ - position_ < kHeadSize || !source_.ReadAt(position_, head, kHeadSize)) {
    bad_ = true;
    return Step::kBad;
  }
  std::uint32_t type = LoadU32(head);
  std::uint32_t size = LoadU32(head + 4);
  if (type == kHeaderRecord) {
    if (size < kHeadSize) {
      bad_ = true;
      return Step::kBad;
    }
    // A header size of 24 leaves 16 data bytes, so the code below treats all types alike.
    size -= kHeadSize;
  }
  std::uint64_t data = position_ + kHeadSize;
  // The head is known to fit, so size_ - data can't wrap, and passing this test keeps data + size
  // within the file.
  if (size > size_ - data) {
    bad_ = true;
    return Step::kBad;
  }
  record->type = type;
  record->offset = data;
  record->size = size;
  position_ = data + size;
  return Step::kRecord;
}

Step Walker::NextPage(Record* record) {
  for (;;) {
    Step step = Next(record);
    if (step != Step::kRecord || record->type == kPageRecord) return step;
  }
}

bool ParseEmfHeader(const std::uint8_t* head, std::uint64_t metafile_size, EmfHeader* out) {
  // Tested before head is read: the fields below reach byte 87, so head must hold kEmfHeaderSize
  // bytes.
  if (metafile_size < kEmfHeaderSize) return false;
  const std::uint32_t kEmrHeader = 1;
  std::uint32_t record_size = LoadU32(head + 4);
  if (LoadU32(head) != kEmrHeader || record_size < kEmfHeaderSize || record_size > metafile_size) return false;
  if (LoadU32(head + 40) != kEmfSignature) return false;
  out->bounds = RectAt(head + 8);
  out->frame = RectAt(head + 24);
  out->deviceWidth = LoadI32(head + 72);
  out->deviceHeight = LoadI32(head + 76);
  out->deviceWidthMm = LoadI32(head + 80);
  out->deviceHeightMm = LoadI32(head + 84);
  return true;
}

bool IndexSpoolFile(ByteSource& source, SpoolIndex* index) {
  *index = SpoolIndex{};
  Walker walker(source);
  Record record;
  for (;;) {
    Step step = walker.Next(&record);
    if (step == Step::kEnd) return true;
    if (step == Step::kBad) return false;
    if (record.type == kDevModeRecord) {
      index->devmodes.push_back(record);
    } else if (record.type == kPageRecord) {
      SpoolIndex::Page page;
      page.metafile = record;
      // -1 before the first settings record, 1 after two. If a later record is bad, the entries
      // gathered so far stay in *index.
      page.devmode = static_cast<int>(index->devmodes.size()) - 1;
      index->pages.push_back(page);
    }
  }
}

void SpoolFileBuilder::PutU32(std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void SpoolFileBuilder::Header(const std::u16string& document) {
  const std::uint32_t kFixed = 16;
  std::uint32_t name_bytes = static_cast<std::uint32_t>((document.size() + 1) * 2);
  std::uint32_t size = (kFixed + name_bytes + 3) & ~3u;
  PutU32(kHeaderRecord);
  PutU32(size);
  PutU32(kFixed);  // the document name follows the fixed part
  PutU32(0);       // no output file
  for (char16_t c : document) {
    bytes_.push_back(static_cast<std::uint8_t>(c));
    bytes_.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  // Zeros for the name's terminator (the + 2) and the padding. For "ab", name_bytes is 6 and size
  // 24, so 4 zeros follow the 4 name bytes.
  bytes_.resize(bytes_.size() + (size - kFixed - name_bytes + 2), 0);
}

void SpoolFileBuilder::Add(std::uint32_t type, const void* data, std::size_t size) {
  PutU32(type);
  PutU32(static_cast<std::uint32_t>(size));
  const auto* p = static_cast<const std::uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + size);
}

}  // namespace emfspool
