// A spool record stream read from a file one record at a time, each checked
// by the same rules as a stream held in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "tools/lanmonhost/playback.h"

namespace lmhost {

class RecordFile : public RecordSource {
 public:
  // `file` stays the caller's. `patch` (may be empty) sees each record's
  // payload before playback takes it, and may change it in place; of a MIDB
  // record only its band header is held (the bits are inflated from the
  // file by InflateBand), so that is all the patch sees of it.
  explicit RecordFile(std::FILE* file, std::function<void(tagstream::Record&, std::uint8_t*)> patch = nullptr)
      : file_(file), patch_(std::move(patch)) {}
  tagstream::ReadStatus Next(tagstream::Record* record) override;
  std::size_t offset() const override { return offset_; }
  tagstream::MidbStatus InflateBand(const tagstream::Record& record, const tagstream::MidbHeader& header,
                                    std::uint8_t* out, bool* truncated) override;

 private:
  std::FILE* file_;
  std::function<void(tagstream::Record&, std::uint8_t*)> patch_;
  // Skips what is left of the current record in the file; false at its end.
  bool SkipRest();

  std::vector<std::uint8_t> buffer_;  // the current record: header and payload (of MIDB the band header)
  // Stored band bits, read whole or in pieces; grown, never cleared.
  std::uint8_t* Held(std::size_t n);
  std::unique_ptr<std::uint8_t[]> held_;
  std::size_t heldSize_ = 0;
  std::uint64_t unread_ = 0;          // bytes of the current record still in the file
  std::size_t offset_ = 0;
};

}  // namespace lmhost
