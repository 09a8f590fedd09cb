// libFuzzer target: a saturation table file (sat121.bin) of any length and
// contents through PixCoreS's reader, read in pieces of any size, then an
// image mapped through it. The input is small: the file's length around the
// table's size, the piece size, where the input's bytes overlay the
// plausible table, and those bytes, which are also the image's pixels.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "scanner/imaging/core/tone/colour_enhance.h"
#include "tools/satgen/satgen.h"

namespace {

class Pieces final : public pix::TableSource {
 public:
  Pieces(const std::vector<std::uint8_t>& file, std::size_t piece) : file_(file), piece_(piece) {}
  std::size_t Read(std::uint8_t* out, std::size_t size) override {
    std::size_t n = file_.size() - at_;
    if (n > size) n = size;
    if (n > piece_) n = piece_;
    std::memcpy(out, file_.data() + at_, n);
    at_ += n;
    return n;
  }

 private:
  const std::vector<std::uint8_t>& file_;
  std::size_t piece_, at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  static const std::vector<std::uint8_t> plausible = satgen::BuildTable(satgen::Mode::kPlausible);
  // Lengths from 64 bytes short of the table to 63 past it.
  const std::size_t length = pix::kSatTableBytes - 64 + (data[0] & 0x7F);
  const std::size_t piece = 1 + data[1] * 509u;
  const std::size_t at = (data[2] | data[3] << 8 | (data[4] & 1) << 16) % pix::kSatTableBytes;
  const std::uint8_t* bytes = data + 5;
  const std::size_t count = size - 5;
  std::vector<std::uint8_t> file(plausible);
  file.resize(length, 0xA5);
  for (std::size_t i = 0; i < count && at + i < file.size(); ++i) file[at + i] = bytes[i];

  std::vector<std::uint8_t> table(pix::kSatTableBytes);
  Pieces source(file, piece);
  if (!pix::ReadSaturationTable(source, table.data())) return 0;
  // The overlay bytes as one line of pixels, and every grid corner value.
  std::vector<std::uint8_t> image(bytes, bytes + count - count % 3);
  for (int v : {0, 7, 8, 248, 255}) image.insert(image.end(), {static_cast<std::uint8_t>(v), 255, 0});
  pix::EnhanceSaturation(table.data(), image.data(), static_cast<std::uint32_t>(image.size()),
                         static_cast<std::uint32_t>(image.size() / 3), 1);
  return 0;
}
