// The spool record stream as the language monitor reads it: records framed
// from any bytes a user may spool, and every MIDB band decoded.
#include <cstdlib>

#include "fuzz/sample_streams.h"
#include "shared/tag_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tagstream::Reader reader(data, size);
  tagstream::Record rec;
  std::vector<std::uint8_t> bits;
  std::size_t last = 0;
  while (reader.Next(&rec) == tagstream::ReadStatus::kOk) {
    // Every record lies inside the input and the walk moves forward.
    if (rec.offset < last && last != 0) std::abort();
    if (rec.offset + 8 + rec.length > size) std::abort();
    last = rec.offset + 1;
    if (rec.tag != tagstream::TAG_MIDB) continue;
    tagstream::MidbHeader header;
    if (tagstream::DecodeMidb(rec.payload, rec.length, &header, &bits) == tagstream::MidbStatus::kOk &&
        bits.size() != header.rawSize)
      std::abort();
  }
  return 0;
}

void qfuzz::WriteSeeds(Seeds& seeds) {
  seeds.Add(SampleStream(300, 320, 48, 16));
  seeds.Add(SampleStream(600, 256, 40, 20));
}
