// Spool records read from a file one at a time.
#include "tools/lanmonhost/record_file.h"

namespace lmhost {

namespace {

// No record is longer than the largest band with its header and a stored
// form a little larger than raw; a longer length is refused before any
// allocation.
constexpr std::uint64_t kLongestRecord = tagstream::kMaxBandBytes + (tagstream::kMaxBandBytes >> 6) + 4096;

}  // namespace

tagstream::ReadStatus RecordFile::Next(tagstream::Record* record) {
  std::uint8_t head[sizeof(tagstream::RecordHeader)];
  const std::size_t got = std::fread(head, 1, sizeof head, file_);
  if (got == 0) return tagstream::ReadStatus::kEnd;
  if (got < sizeof head) return tagstream::ReadStatus::kTruncated;
  const std::uint32_t length =
      static_cast<std::uint32_t>(head[4] | head[5] << 8 | head[6] << 16) | static_cast<std::uint32_t>(head[7]) << 24;
  if (length > kLongestRecord) return tagstream::ReadStatus::kBadLength;
  // The tag and length are checked by the in-memory reader, over this one
  // record, before the payload is read.
  buffer_.assign(head, head + sizeof head);
  tagstream::Record checked;
  tagstream::ReadStatus status = tagstream::Reader(buffer_.data(), buffer_.size()).Next(&checked);
  if (status != tagstream::ReadStatus::kTruncated && status != tagstream::ReadStatus::kOk) return status;
  buffer_.resize(sizeof head + length);
  if (length && std::fread(buffer_.data() + sizeof head, 1, length, file_) != length)
    return tagstream::ReadStatus::kTruncated;
  status = tagstream::Reader(buffer_.data(), buffer_.size()).Next(&checked);
  if (status != tagstream::ReadStatus::kOk) return status;
  checked.offset = offset_;
  offset_ += buffer_.size();
  if (patch_) patch_(checked, buffer_.data() + sizeof head);
  *record = checked;
  return tagstream::ReadStatus::kOk;
}

}  // namespace lmhost
