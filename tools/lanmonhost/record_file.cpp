// Spool records read from a file one at a time.
#include "tools/lanmonhost/record_file.h"

#include <zlib.h>

#include <new>

namespace lmhost {

namespace {

// No record is longer than the largest band with its header and a stored
// form a little larger than raw; a longer length is refused before any
// allocation.
constexpr std::uint64_t kLongestRecord = tagstream::kMaxBandBytes + (tagstream::kMaxBandBytes >> 6) + 4096;

// Stored bits up to this size are read whole for the fast inflate; larger
// ones (hardly compressed bands) stream through zlib in 64 KiB pieces, so
// the host never holds more than this beside the band.
constexpr std::uint64_t kHeldStoredBits = 8u << 20;
constexpr std::size_t kHeldStep = 1u << 20;

}  // namespace

bool RecordFile::SkipRest() {
  std::uint8_t sink[4096];
  while (unread_ > 0) {
    const std::size_t n = static_cast<std::size_t>(unread_ < sizeof sink ? unread_ : sizeof sink);
    if (std::fread(sink, 1, n, file_) != n) return false;
    unread_ -= n;
  }
  return true;
}

tagstream::ReadStatus RecordFile::Next(tagstream::Record* record) {
  if (!SkipRest()) return tagstream::ReadStatus::kTruncated;
  std::uint8_t head[sizeof(tagstream::RecordHeader)];
  const std::size_t got = std::fread(head, 1, sizeof head, file_);
  if (got == 0) return tagstream::ReadStatus::kEnd;
  if (got < sizeof head) return tagstream::ReadStatus::kTruncated;
  const std::uint32_t tag =
      static_cast<std::uint32_t>(head[0] | head[1] << 8 | head[2] << 16) | static_cast<std::uint32_t>(head[3]) << 24;
  const std::uint32_t length =
      static_cast<std::uint32_t>(head[4] | head[5] << 8 | head[6] << 16) | static_cast<std::uint32_t>(head[7]) << 24;
  if (length > kLongestRecord) return tagstream::ReadStatus::kBadLength;
  // The tag and length are checked by the in-memory reader, over this one
  // record, before the payload is read.
  buffer_.assign(head, head + sizeof head);
  tagstream::Record checked;
  tagstream::ReadStatus status = tagstream::Reader(buffer_.data(), buffer_.size()).Next(&checked);
  if (status != tagstream::ReadStatus::kTruncated && status != tagstream::ReadStatus::kOk) return status;
  // A band's bits stay in the file until InflateBand reads them.
  const std::uint32_t held =
      tag == tagstream::TAG_MIDB ? static_cast<std::uint32_t>(sizeof(tagstream::MidbHeader)) : length;
  buffer_.resize(sizeof head + held);
  if (held && std::fread(buffer_.data() + sizeof head, 1, held, file_) != held) return tagstream::ReadStatus::kTruncated;
  unread_ = length - held;
  checked.tag = tag;
  checked.length = length;
  checked.payload = buffer_.data() + sizeof head;
  checked.offset = offset_;
  offset_ += sizeof head + static_cast<std::size_t>(length);
  if (patch_) patch_(checked, buffer_.data() + sizeof head);
  *record = checked;
  return tagstream::ReadStatus::kOk;
}

std::uint8_t* RecordFile::Held(std::size_t n) {
  if (heldSize_ < n) {
    // The old buffer goes first and the size is rounded up, so that a
    // page's growing bands leave no trail of freed buffers behind; the
    // bytes are not cleared (the file's bytes are read over them).
    held_.reset();
    heldSize_ = 0;
    const std::size_t size = (n + kHeldStep - 1) / kHeldStep * kHeldStep;
    held_.reset(new (std::nothrow) std::uint8_t[size]);
    if (!held_) return nullptr;
    heldSize_ = size;
  }
  return held_.get();
}

tagstream::MidbStatus RecordFile::InflateBand(const tagstream::Record&, const tagstream::MidbHeader& header,
                                              std::uint8_t* out, bool* truncated) {
  *truncated = false;
  std::uint64_t stored = header.storedSize;  // the stored bits come first in what is left
  tagstream::MidbStatus status = tagstream::MidbStatus::kInflateFailed;
  if (stored > unread_) {
    stored = 0;  // a header that does not fit its record: ReadMidbHeader refused it already
  } else if (header.storedSize == header.rawSize) {
    if (std::fread(out, 1, header.rawSize, file_) == header.rawSize) {
      unread_ -= header.rawSize;
      status = tagstream::MidbStatus::kOk;
    } else {
      *truncated = true;
      return status;
    }
  } else if (stored <= kHeldStoredBits) {
    // Read whole and inflated in one go by the fast inflate (zlib for what
    // it leaves), as for a band held in memory.
    // (No memory for them: the band fails and its bits are skipped below.)
    if (std::uint8_t* bits = Held(static_cast<std::size_t>(stored))) {
      if (std::fread(bits, 1, static_cast<std::size_t>(stored), file_) != stored) {
        *truncated = true;
        return status;
      }
      unread_ -= stored;
      status = tagstream::InflateMidbBits(bits, header, out);
    }
  } else {
    // A large stored band streams through zlib a piece at a time; its own
    // stream check (adler-32) stays, as for a band held whole.
    z_stream z{};
    if (inflateInit(&z) == Z_OK) {
      constexpr std::size_t kPiece = 1 << 16;
      std::uint8_t* const piece = Held(kPiece);
      z.next_out = out;
      z.avail_out = header.rawSize;
      int rc = Z_OK;
      while (rc == Z_OK && stored > 0) {
        const std::size_t n = static_cast<std::size_t>(stored < kPiece ? stored : kPiece);
        if (!piece || std::fread(piece, 1, n, file_) != n) {
          *truncated = true;
          break;
        }
        stored -= n;
        unread_ -= n;
        z.next_in = piece;
        z.avail_in = static_cast<uInt>(n);
        rc = inflate(&z, stored == 0 ? Z_FINISH : Z_NO_FLUSH);
      }
      if (!*truncated && rc == Z_STREAM_END && z.total_out == header.rawSize) status = tagstream::MidbStatus::kOk;
      inflateEnd(&z);
    }
  }
  // The rest of the record (stored bits past the stream's end, spare bytes)
  // must be there too, as for a record read whole.
  if (*truncated || !SkipRest()) *truncated = true;
  return status;
}

}  // namespace lmhost
