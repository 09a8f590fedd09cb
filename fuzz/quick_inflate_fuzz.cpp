// Fuzz target: the fast band inflate against zlib over any stream. The
// first two bytes give the room to fill; whatever the fast inflate accepts,
// zlib must accept in one call with the same bytes.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "shared/quick_inflate.h"

void qfuzz::WriteSeeds(Seeds& seeds) {
  // Rows with repeats at short and row distances, through zlib's levels and
  // strategies (stored, fixed, dynamic blocks).
  Bytes rows(3000);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>((i % 300) / 7 + (i % 3 == 0 ? 80 : 0));
  const int settings[][2] = {{0, Z_DEFAULT_STRATEGY}, {1, Z_DEFAULT_STRATEGY}, {9, Z_DEFAULT_STRATEGY},
                             {6, Z_FIXED}, {6, Z_HUFFMAN_ONLY}, {6, Z_RLE}};
  for (const auto& s : settings) {
    z_stream z{};
    if (deflateInit2(&z, s[0], Z_DEFLATED, 15, 8, s[1]) != Z_OK) continue;
    Bytes stream(deflateBound(&z, static_cast<uLong>(rows.size())));
    z.next_in = rows.data();
    z.avail_in = static_cast<uInt>(rows.size());
    z.next_out = stream.data();
    z.avail_out = static_cast<uInt>(stream.size());
    const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
    stream.resize(z.total_out);
    deflateEnd(&z);
    if (!done) continue;
    Bytes seed;
    PutU16(&seed, static_cast<std::uint16_t>(rows.size()));
    PutBytes(&seed, stream.data(), stream.size());
    seeds.Add(seed);
  }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qfuzz::Input in(data, size);
  const std::size_t room = in.U16();
  const qfuzz::Bytes stream = in.Rest();
  std::vector<std::uint8_t> quick(room + 1), slow(room + 1);
  // One byte past the room must never be written.
  quick[room] = 0xA5;
  const bool quickOk = qinflate::InflateExact(stream.data(), stream.size(), quick.data(), room);
  if (quick[room] != 0xA5) std::abort();
  if (!quickOk) return 0;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return 0;
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = slow.data();
  z.avail_out = static_cast<uInt>(room);
  const int rc = inflate(&z, Z_FINISH);
  const bool slowOk = rc == Z_STREAM_END && z.total_out == room;
  inflateEnd(&z);
  if (!slowOk || std::memcmp(quick.data(), slow.data(), room) != 0) std::abort();
  return 0;
}
