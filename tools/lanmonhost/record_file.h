// A spool record stream read from a file one record at a time, each checked
// by the same rules as a stream held in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "tools/lanmonhost/playback.h"

namespace lmhost {

class RecordFile : public RecordSource {
 public:
  // `file` stays the caller's. `patch` (may be empty) sees each record's
  // payload before playback takes it, and may change it in place.
  explicit RecordFile(std::FILE* file, std::function<void(tagstream::Record&, std::uint8_t*)> patch = nullptr)
      : file_(file), patch_(std::move(patch)) {}
  tagstream::ReadStatus Next(tagstream::Record* record) override;
  std::size_t offset() const override { return offset_; }

 private:
  std::FILE* file_;
  std::function<void(tagstream::Record&, std::uint8_t*)> patch_;
  std::vector<std::uint8_t> buffer_;  // the current record: header and payload
  std::size_t offset_ = 0;
};

}  // namespace lmhost
