// spooldump: writes the sample page as a spool record stream (as the driver
// would spool it) and lists, checks and unpacks spool record streams.
//
//   spooldump sample OUT.spl [--dpi 300|600] [--rows N]
//   spooldump list FILE.spl
//   spooldump unpack FILE.spl OUT.png [--step N]
//                        (the first page's bands as one image, every N-th pixel)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shared/quince_devmode.h"
#include "shared/tag_stream.h"
#include "tools/common/png_io.h"
#include "tools/testpage/testpage.h"

namespace {

using namespace tagstream;

// Lets OutputHeader write its records to a file instead of a printer. The file is borrowed: Sample
// opens and closes it.
class FileWriter : public SpoolWriter {
 public:
  explicit FileWriter(std::FILE* f) : f_(f) {}
  WriteResult WritePrinter(const void* data, std::uint32_t count) override {
    std::size_t n = std::fwrite(data, 1, count, f_);
    // A short write counts as a failure, with the number of bytes that did get out and error code
    // 29.
    return {n == count, static_cast<std::uint32_t>(n), n == count ? 0u : 29u};
  }

 private:
  std::FILE* f_;
};

int Usage() {
  std::fprintf(stderr,
               "usage: spooldump sample OUT.spl [--dpi 300|600] [--rows N]\n"
               "       spooldump list FILE.spl\n"
               "       spooldump unpack FILE.spl OUT.png [--step N]\n");
  return 2;
}

// Writes one job with one page: job mode, device settings, document and page start, the bands from
// top to bottom, then the two end records. The flag ok runs through all of it, so the first
// failure stops further records but still reaches the fclose.
int Sample(const std::string& out, int dpi, int rows_limit) {
  testpage::PageFormat page = dpi == 300 ? testpage::kA4At300 : testpage::kA4At600;
  // The limit can only shorten the page; 0, the default of main, keeps it whole.
  if (rows_limit > 0 && rows_limit < page.height) page.height = rows_limit;
  const int band_rows = dpi == 300 ? 800 : 400;
  std::FILE* f = std::fopen(out.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "spooldump: cannot create %s\n", out.c_str());
    return 1;
  }
  FileWriter w(f);
  QUINCEDEVMODE dm;
  devmode::InitDefaults(&dm);
  dm.dmPublic.dmYResolution = static_cast<std::int16_t>(dpi);
  // Negative qualities are DEVMODE's device-independent levels, so the resolution in dots is
  // carried by dmYResolution alone.
  dm.dmPublic.dmPrintQuality = dpi == 300 ? -1 : -2;
  std::uint32_t mode = kJobModePrint;
  bool ok = OutputHeader(w, TAG_JOB, &mode, 4) && OutputHeader(w, TAG_DVMD, &dm, sizeof dm) &&
            OutputHeader(w, TAG_CDTS, nullptr, 0) && OutputHeader(w, TAG_STPG, nullptr, 0);

  const std::uint64_t row_bytes = MidbRowBytes(page.width);
  // Sized for a full band and reused for each; the last band may fill only part of it.
  std::vector<std::uint8_t> bits(row_bytes * band_rows);
  MidbBuffer buf;
  auto t0 = std::chrono::steady_clock::now();
  for (int top = 0; ok && top < page.height; top += band_rows) {
    // Cuts the last band at the page end: 1000 rows at 600 dpi make bands 0-400, 400-800 and
    // 800-1000.
    int bottom = std::min(page.height, top + band_rows);
    int rows = bottom - top;
    // Band bits are stored bottom-up: page row bottom - 1 first.
    for (int r = 0; r < rows; ++r) testpage::RenderRowBGR(page, bottom - 1 - r, bits.data() + row_bytes * r);
    // Counts only the rows rendered in this round, so what an earlier band left in the rest of the
    // buffer is not encoded.
    std::uint32_t raw = static_cast<std::uint32_t>(row_bytes * rows);
    ok = buf.Encode(0, top, page.width, bottom, bits.data(), raw) == MidbBuffer::Status::kOk &&
         OutputHeader(w, TAG_MIDB, buf.payload(), buf.payloadLength());
  }
  ok = ok && OutputHeader(w, TAG_ENPG, nullptr, 0) && OutputHeader(w, TAG_CDNE, nullptr, 0);
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::fclose(f);
  if (!ok) {
    std::fprintf(stderr, "spooldump: writing %s failed\n", out.c_str());
    return 1;
  }
  std::printf("wrote %s: sample page %d x %d at %d dpi, bands of %d rows (%.2f s)\n", out.c_str(), page.width,
              page.height, dpi, band_rows, secs);
  return 0;
}

bool ReadFile(const std::string& path, std::vector<std::uint8_t>* data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // The stream buffer iterators pass every byte on as it is, whitespace included; an empty file
  // gives an empty vector and true.
  data->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Prints one line per record with its offset, tag and length, adds details for the tags it knows,
// and ends with totals. A band that does not decode or a stream that breaks off ends the listing
// with 1.
int List(const std::string& path) {
  std::vector<std::uint8_t> data;
  if (!ReadFile(path, &data)) {
    std::fprintf(stderr, "spooldump: cannot read %s\n", path.c_str());
    return 1;
  }
  Reader reader(data.data(), data.size());
  Record rec;
  ReadStatus st;
  int pages = 0, bands = 0;
  std::uint64_t raw_total = 0, stored_total = 0;
  std::vector<std::uint8_t> bits;
  // The status is kept after the loop, because any value but kOk ends it and the check below must
  // tell the regular end from a damaged stream.
  while ((st = reader.Next(&rec)) == ReadStatus::kOk) {
    std::printf("%10zu  %-4s  %8u", rec.offset, TagName(rec.tag), rec.length);
    if (rec.tag == TAG_JOB || rec.tag == TAG_PATN) {
      std::uint32_t v;
      // Copied rather than read through a cast pointer, since a payload inside the byte stream
      // need not be aligned for a 32-bit value.
      std::memcpy(&v, rec.payload, 4);
      std::printf("  %s %u", rec.tag == TAG_JOB ? "mode" : "pattern", v);
    } else if (rec.tag == TAG_DVMD) {
      QUINCEDEVMODE dm;
      std::memcpy(&dm, rec.payload, sizeof dm);
      std::printf("  paper %d (%d x %d), %s, quality %d at %d dpi, media %u, doc type %d", dm.dmPublic.dmPaperSize,
                  dm.dmPublic.dmPaperWidth, dm.dmPublic.dmPaperLength,
                  dm.dmPublic.dmOrientation == 2 ? "landscape" : "portrait", dm.dmPublic.dmPrintQuality,
                  dm.dmPublic.dmYResolution, dm.dmPublic.dmMediaType, dm.dmPrivate.dmDocType);
    } else if (rec.tag == TAG_STPG) {
      ++pages;
    } else if (rec.tag == TAG_MIDB) {
      MidbHeader h;
      MidbStatus ms = DecodeMidb(rec.payload, rec.length, &h, &bits);
      ++bands;
      raw_total += h.rawSize;
      stored_total += h.storedSize;
      // The label rests on the sizes alone: equal stored and raw sizes are shown as raw, all
      // others as zlib.
      std::printf("  rows %d-%d, %d px, %s %u of %u bytes", h.top, h.bottom, h.right,
                  h.storedSize == h.rawSize ? "raw" : "zlib", h.storedSize, h.rawSize);
      if (ms != MidbStatus::kOk) {
        // Ends the unfinished line on stdout before the message goes to stderr.
        std::printf("\n");
        std::fprintf(stderr, "spooldump: band at offset %zu: %s\n", rec.offset, MidbStatusText(ms));
        return 1;
      }
    }
    std::printf("\n");
  }
  if (st != ReadStatus::kEnd) {
    std::fprintf(stderr, "spooldump: offset %zu: %s\n", reader.offset(), ReadStatusText(st));
    return 1;
  }
  // The percentage is the stored share of the raw size, so 25 of 100 bytes print as 25.0%; a
  // stream without bands prints 0.0 instead of dividing by zero.
  std::printf("%d page(s), %d band(s), %llu bytes of band bits stored in %llu (%.1f%%)\n", pages, bands,
              static_cast<unsigned long long>(raw_total), static_cast<unsigned long long>(stored_total),
              raw_total ? 100.0 * stored_total / raw_total : 0.0);
  return 0;
}

// Collects the bands of the first page into an image that grows downwards, thins it out if a step
// is given, and writes it as PNG.
int Unpack(const std::string& path, const std::string& out, int step) {
  std::vector<std::uint8_t> data;
  if (!ReadFile(path, &data)) {
    std::fprintf(stderr, "spooldump: cannot read %s\n", path.c_str());
    return 1;
  }
  Reader reader(data.data(), data.size());
  Record rec;
  pngio::Image image;
  std::vector<std::uint8_t> bits;
  bool in_page = false;
  while (reader.Next(&rec) == ReadStatus::kOk) {
    // These three tests keep to the first page: bands count only after a page start, and the first
    // page end after that stops the reading.
    if (rec.tag == TAG_STPG) in_page = true;
    if (rec.tag == TAG_ENPG && in_page) break;
    if (rec.tag != TAG_MIDB || !in_page) continue;
    MidbHeader h;
    if (DecodeMidb(rec.payload, rec.length, &h, &bits) != MidbStatus::kOk) {
      std::fprintf(stderr, "spooldump: bad band at offset %zu\n", rec.offset);
      return 1;
    }
    // The first band fixes the width. Bands of another width are passed over, because the rows
    // already copied rely on a constant row length.
    if (image.width == 0) image.width = h.right;
    if (h.right != image.width) continue;
    if (h.bottom > image.height) {
      image.height = h.bottom;
      // Growing by whole rows leaves the copied pixels in place, and the new ones start at 255, so
      // rows that no band covers stay white.
      image.pixels.resize(static_cast<std::size_t>(image.width) * 3 * image.height, 255);
    }
    std::uint64_t row_bytes = MidbRowBytes(h.right);
    for (int y = h.top; y < h.bottom; ++y) {
      // Bands are stored bottom-up: in a band of rows 400 to 800, page row 799 is stored row 0 and
      // page row 400 is stored row 399.
      const std::uint8_t* src = bits.data() + row_bytes * (h.bottom - 1 - y);
      std::uint8_t* dst = image.pixels.data() + static_cast<std::size_t>(y) * image.width * 3;
      for (int x = 0; x < image.width; ++x) {
        // Swaps the outer two bytes, as the band holds blue first and the image red first.
        dst[3 * x] = src[3 * x + 2];
        dst[3 * x + 1] = src[3 * x + 1];
        dst[3 * x + 2] = src[3 * x];
      }
    }
  }
  // A step of 1 or less keeps full size; that includes the 0 that atoi returns for text that is no
  // number.
  if (step > 1 && image.width) {
    pngio::Image small;
    // Rounds up so that the first pixel of an incomplete last step is kept: width 10 with step 4
    // gives 3 columns, taken from 0, 4 and 8, and never reads past the edge.
    small.width = (image.width + step - 1) / step;
    small.height = (image.height + step - 1) / step;
    small.pixels.resize(static_cast<std::size_t>(small.width) * 3 * small.height);
    for (int y = 0; y < small.height; ++y)
      for (int x = 0; x < small.width; ++x)
        for (int c = 0; c < 3; ++c)
          small.pixels[(static_cast<std::size_t>(y) * small.width + x) * 3 + c] =
              image.pixels[(static_cast<std::size_t>(y) * step * image.width + x * step) * 3 + c];
    image = std::move(small);
  }
  std::string error;
  // The width is tested first, so an image without bands is never handed to the writer and gets
  // its own message.
  if (image.width == 0 || !pngio::Write(out, image, &error)) {
    std::fprintf(stderr, "spooldump: %s\n", image.width ? error.c_str() : "no bands in the first page");
    return 1;
  }
  std::printf("wrote %s: %d x %d\n", out.c_str(), image.width, image.height);
  return 0;
}

}  // namespace

// Exit codes are 0 for success, 1 for a failed command and 2 for wrong usage.
int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string cmd = argv[1];
  if (cmd == "sample") {
    int dpi = 600, rows = 0;
    // Options come as pairs of name and value after the file name; when one is repeated, the last
    // value counts.
    for (int i = 3; i + 1 < argc; i += 2) {
      if (!std::strcmp(argv[i], "--dpi")) dpi = std::atoi(argv[i + 1]);
      else if (!std::strcmp(argv[i], "--rows")) rows = std::atoi(argv[i + 1]);
      else return Usage();
    }
    // Also catches a value that is no number, which atoi turns into 0.
    if (dpi != 300 && dpi != 600) return Usage();
    return Sample(argv[2], dpi, rows);
  }
  if (cmd == "list") return List(argv[2]);
  if (cmd == "unpack" && argc == 4) return Unpack(argv[2], argv[3], 1);
  if (cmd == "unpack" && argc == 6 && !std::strcmp(argv[4], "--step")) return Unpack(argv[2], argv[3], std::atoi(argv[5]));
  return Usage();
}
