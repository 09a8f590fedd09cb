// The scripted document of the stream tests (two bands, a settings change to
// a landscape job with a landscape band, an empty page), run either through
// the core or through the DLL's exports, and the stream it must give.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "printer/colorpipe/tests/colorpipe_test_util.h"

namespace cptest {

constexpr std::int32_t kScriptWidth = 200;  // 600-byte rows: wider than the 435-byte landscape shift

// A landscape job with left and right margins of 30 and 32 tenths of a
// millimetre: at 600 dpi 70 + 75 dots, a shift of 435 bytes.
inline QUINCEDEVMODE LandscapeSettings() {
  QUINCEDEVMODE dm = DefaultSettings();
  dm.dmPublic.dmOrientation = 2;
  dm.dmPrivate.dmMarginLeft = 30;
  dm.dmPrivate.dmMarginRight = 32;
  return dm;
}

inline Bytes ShiftedLeft(const Bytes& bits, std::size_t row_bytes, std::size_t shift) {
  Bytes out(bits.size(), 0xFF);
  for (std::size_t r = 0; r < bits.size() / row_bytes; ++r)
    if (shift < row_bytes)
      std::copy(bits.begin() + r * row_bytes + shift, bits.begin() + (r + 1) * row_bytes, out.begin() + r * row_bytes);
  return out;
}

// Api: StartDoc(settings, printer) -> handle, ResetPDEV(handle, settings,
// printer), StartPage(handle), WritePrinter(handle, rect, bits, count),
// EndPage(handle), EndDoc(handle), and Progress() (a count the steps are
// noted with). Every step is made whatever the earlier ones returned, as a
// careless caller would.
template <typename Api>
struct Script {
  struct Step {
    std::string name;
    long result;
    std::size_t progress;
  };
  Api& api;
  void* printer_before;  // until the settings change
  void* printer_after;
  std::vector<Step> steps;
  std::vector<Bytes> bands;  // as handed over (before any shift)

  Script(Api& a, void* before, void* after)
      : api(a),
        printer_before(before),
        printer_after(after),
        bands{BandBits(kScriptWidth, 0, 8, 1), BandBits(kScriptWidth, 8, 16, 2), BandBits(kScriptWidth, 0, 8, 3)} {}

  void Note(const char* name, long result) { steps.push_back({name, result, api.Progress()}); }

  void Run() {
    QUINCEDEVMODE portrait = DefaultSettings();
    QUINCEDEVMODE landscape = LandscapeSettings();
    const std::int32_t w = kScriptWidth;
    const ChrBandRect r0{0, 0, w, 8}, r1{0, 8, w, 16}, r2{0, 0, w, 8};
    std::vector<Bytes> work = bands;
    auto size = [](const Bytes& b) { return static_cast<std::uint32_t>(b.size()); };

    void* chr = api.StartDoc(&portrait, printer_before);
    Note("CHR_StartDoc", chr != nullptr);
    Note("CHR_StartPage", api.StartPage(chr));
    Note("CHR_WritePrinter", api.WritePrinter(chr, &r0, work[0].data(), size(work[0])));
    Note("CHR_WritePrinter", api.WritePrinter(chr, &r1, work[1].data(), size(work[1])));
    Note("CHR_EndPage", api.EndPage(chr));
    Note("CHR_ResetPDEV", api.ResetPDEV(chr, &landscape, printer_after));
    Note("CHR_StartPage", api.StartPage(chr));
    Note("CHR_WritePrinter", api.WritePrinter(chr, &r2, work[2].data(), size(work[2])));
    Note("CHR_EndPage", api.EndPage(chr));
    Note("CHR_StartPage", api.StartPage(chr));
    Note("CHR_EndPage", api.EndPage(chr));
    Note("CHR_EndDoc", api.EndDoc(chr));
  }

  // The bands as a reader must get them back: the landscape one shifted.
  std::vector<Bytes> ExpectedBands() const {
    return {bands[0], bands[1], ShiftedLeft(bands[2], tagstream::MidbRowBytes(kScriptWidth), 435)};
  }

  // The whole stream, byte for byte.
  Bytes ExpectedStream() const {
    QUINCEDEVMODE portrait = DefaultSettings();
    QUINCEDEVMODE landscape = LandscapeSettings();
    std::swap(landscape.dmPublic.dmPaperLength, landscape.dmPublic.dmPaperWidth);
    const std::vector<Bytes> out = ExpectedBands();
    const std::int32_t w = kScriptWidth;
    Bytes s;
    Append(s, {0x4A, 0x4F, 0x42, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00});
    Append(s, Record(tagstream::TAG_DVMD, DevmodeBytes(portrait)));
    Append(s, Record(tagstream::TAG_CDTS));
    Append(s, {0x53, 0x54, 0x50, 0x47, 0x00, 0x00, 0x00, 0x00});
    Append(s, Record(tagstream::TAG_MIDB, MidbPayload({0, 0, w, 8}, out[0])));
    Append(s, Record(tagstream::TAG_MIDB, MidbPayload({0, 8, w, 16}, out[1])));
    Append(s, Record(tagstream::TAG_ENPG));
    Append(s, Record(tagstream::TAG_DVMD, DevmodeBytes(landscape)));
    Append(s, Record(tagstream::TAG_STPG));
    Append(s, Record(tagstream::TAG_MIDB, MidbPayload({0, 0, w, 8}, out[2])));
    Append(s, Record(tagstream::TAG_ENPG));
    Append(s, Record(tagstream::TAG_STPG));
    Append(s, Record(tagstream::TAG_ENPG));
    Append(s, Record(tagstream::TAG_CDNE));
    return s;
  }
};

// The band bits of every MIDB record of a complete stream, decoded.
inline std::vector<Bytes> DecodedBands(const Bytes& stream) {
  std::vector<Bytes> bands;
  tagstream::Reader reader(stream.data(), stream.size());
  tagstream::Record rec;
  while (reader.Next(&rec) == tagstream::ReadStatus::kOk) {
    if (rec.tag != tagstream::TAG_MIDB) continue;
    tagstream::MidbHeader h;
    Bytes bits;
    if (tagstream::DecodeMidb(rec.payload, rec.length, &h, &bits) != tagstream::MidbStatus::kOk) bits.clear();
    bands.push_back(bits);
  }
  return bands;
}

// The lines every run of the script prints: its pages are shorter than the
// paper (A4 at 600 dpi: 7015 rows; landscape: 4960).
inline std::vector<std::string> ScriptLines() {
  return {"CHR_EndPage: 16 of 7015 scanlines are rendered\n", "CHR_EndPage: 8 of 4960 scanlines are rendered\n",
          "CHR_EndPage: 0 of 4960 scanlines are rendered\n"};
}

}  // namespace cptest
