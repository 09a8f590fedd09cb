// Fuzz target: the EMF spool walker, its index and the metafile header reader
// over any bytes, then fit to page over them with layout records drawn from
// the input's first bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "printer/pagelayout/core/fit_to_page.h"
#include "shared/emf_spool.h"
#include "fuzz/fuzz_support.h"
#include "tools/emfspool/job_description.h"
#include "tools/emfspool/spool_image.h"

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

// Spool files of emfspool's jobs (plain, n-up, poster, with a background
// page), each page a metafile drawing on its whole printable page, behind
// the shape and layout records fit to page is asked to complete.
void qfuzz::WriteSeeds(qfuzz::Seeds& seeds) {
  struct Job {
    const char* description;
    std::uint8_t pages, background, side;
  };
  const Job jobs[] = {{"pages=2 paper=70 fit=1", 2, 0, 0},
                      {"pages=3 fit=1 background=1:1", 3, 1, 0},
                      {"pages=4 nup=4 border=1 fit=1", 4, 0, 0},
                      {"pages=1 poster=2 fit=1", 1, 0, 2}};
  for (const Job& j : jobs) {
    emfspool::JobDescription job;
    if (!emfspool::ParseDescription(j.description, &job, nullptr)) continue;
    const std::vector<QUINCEDEVMODE> dms = emfspool::SpoolPageRecords(job);
    std::vector<std::vector<std::uint8_t>> pages;
    for (const QUINCEDEVMODE& dm : dms) {
      const emfspool::PageExtent e = emfspool::PageExtentOf(dm);
      pages.push_back(emfspool::MinimalEmf({0, 0, e.width, e.height}, e.width, e.height, e.dpi));
    }
    qfuzz::Bytes seed = {j.pages, j.background, j.side, 0};
    const emfspool::PageExtent e = emfspool::PageExtentOf(dms.back());
    const LayoutRect whole = {0, 0, e.width, e.height};
    const std::size_t tiles = j.side > 0 ? std::size_t{j.side} * j.side : 1;
    for (std::size_t i = 0; i < j.pages * tiles; ++i) {
      const PageLayoutRecord r = {1, static_cast<std::int32_t>(tiles), 0, whole, whole, whole, whole, {-1, -1, -1, -1}};
      qfuzz::PutBytes(&seed, &r, sizeof r);
    }
    const std::vector<std::uint8_t> file = emfspool::BuildSpoolFile(u"seed", dms, pages);
    seed.insert(seed.end(), file.begin(), file.end());
    seeds.Add(seed);
  }
}
