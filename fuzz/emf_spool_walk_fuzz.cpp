// Fuzz target: the EMF spool walker, its index and the metafile header reader
// over any bytes, then fit to page over them with layout records drawn from
// the input's first bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "printer/pagelayout/core/fit_to_page.h"
#include "shared/emf_spool.h"

namespace {

// Takes n bytes from the front of the input (zeros once it runs out).
struct Cursor {
  const std::uint8_t* data;
  std::size_t size;
  void Take(void* out, std::size_t n) {
    std::size_t k = n < size ? n : size;
    std::memset(out, 0, n);
    std::memcpy(out, data, k);
    data += k;
    size -= k;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Cursor in{data, size};
  std::uint8_t shape[4];
  in.Take(shape, sizeof shape);
  std::uint32_t pages = shape[0] % 8;
  bool background = shape[1] & 1;
  std::int32_t side = shape[2] % 5;
  std::int32_t overlap = static_cast<std::int8_t>(shape[3]) * 4;
  std::size_t tiles = side > 0 ? static_cast<std::size_t>(side * side) : 1;
  std::vector<PageLayoutRecord> records(pages * tiles);
  for (PageLayoutRecord& r : records) in.Take(&r, sizeof r);

  emfspool::MemorySource file(in.data, in.size);
  emfspool::Walker walker(file);
  emfspool::Record record;
  int steps = 0;
  while (walker.Next(&record) == emfspool::Step::kRecord) {
    ++steps;
    if (record.type == emfspool::kPageRecord && record.size >= emfspool::kEmfHeaderSize) {
      std::uint8_t head[emfspool::kEmfHeaderSize];
      emfspool::EmfHeader header;
      if (file.ReadAt(record.offset, head, sizeof head)) emfspool::ParseEmfHeader(head, record.size, &header);
    }
  }
  (void)steps;
  emfspool::SpoolIndex index;
  emfspool::IndexSpoolFile(file, &index);
  pagelayout::FitPageToPaper(&file, {pages, background, records.data(), side, overlap});
  return 0;
}
