// The PixCoreS and ToneGrid cores behind the panel's bound function tables.
#include "scanner/panel/tests/core_libraries.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "scanner/imaging/core/dispatch/dispatcher.h"
#include "scanner/imaging/core/region/region_list.h"
#include "scanner/imaging/core/rotate/rotate_any.h"
#include "scanner/imaging/core/rotate/rotate_box.h"
#include "scanner/imaging/core/rotate/rotation_state.h"
#include "scanner/imaging/core/tone/colour_enhance.h"
#include "scanner/tonegrid/core/chains.h"
#include "scanner/tonegrid/core/film_gamma.h"
#include "scanner/tonegrid/core/film_tables.h"
#include "scanner/tonegrid/core/histograms.h"
#include "scanner/tonegrid/core/lut3d.h"
#include "scanner/tonegrid/core/make_tone_grid.h"
#include "scanner/tonegrid/core/read_out.h"
#include "scanner/tonegrid/core/table_files.h"
#include "scanner/tonegrid/tests/memory_files.h"
#include "tools/tonefilegen/tonefilegen.h"

namespace panel_test {
namespace {

using tonegrid::TableSet;

// The static is built on first use and lives until the program ends, so BindCoreLibraries, which
// adds the files, and ReadTableEx, which looks them up, share one store. What one binding adds is
// still there for the next.
tgtest::MemoryFiles& TableFiles() {
  static tgtest::MemoryFiles files;
  return files;
}

tonegrid::Image24 View(const std::uint8_t* image, std::int32_t bpl, std::int32_t w, std::int32_t h, bool bottomUp) {
  return tonegrid::Image24{image, bpl, w, h, bottomUp};
}

// PixCoreS.
std::int32_t Q_STDCALL DoIPSpecific(std::uint8_t* src, std::uint8_t* dst, ImageProcessInfo* info, std::uint32_t code,
                                    std::uint32_t size, void* params) {
  // Counted before the dispatch, so a call the core turns down counts as well.
  ++CoreState().detectCalls;
  // The parameter record starts with a pointer, and the byte straight after it is kept as the
  // flags. The strict comparison ensures that byte exists: with 8-byte pointers a size of 8
  // records nothing and a size of 9 reads byte 8. A shorter or null record leaves the values of
  // the earlier call in place.
  if (params != nullptr && size > sizeof(void*)) {
    CoreState().lastDetectFlags = static_cast<std::uint8_t*>(params)[sizeof(void*)];
    // Copied before the dispatch, so the bytes are those the caller passed in, whatever the
    // operation may later write into its parameters.
    CoreState().lastDetectRecord.assign(static_cast<std::uint8_t*>(params), static_cast<std::uint8_t*>(params) + size);
  }
  // Only the low 16 bits of the code and the size go on to the dispatcher, while the copy above
  // uses the full size.
  return pix::DispatchOperation(src, dst, info, nullptr, false, static_cast<std::uint16_t>(code),
                                static_cast<std::uint16_t>(size), params);
}
AutoDetectInfoRectListElement* Q_STDCALL DelElement(AutoDetectInfoRectListElement* e) {
  return pix::DelRegionElement(e);
}
void Q_STDCALL GetRotateSize(std::uint32_t w, std::uint32_t h, std::uint32_t* ow, std::uint32_t* oh, float angle) {
  pix::Turn turn;
  // The box starts at zero so that an angle TurnOfAngle rejects reports a size of 0 by 0. Either
  // output pointer may be null, and the other is still filled.
  pix::RotateBox box{0, 0, 0, 0};
  if (pix::TurnOfAngle(angle, &turn)) box = pix::FullBox(w, h, turn);
  if (ow) *ow = static_cast<std::uint32_t>(box.width);
  if (oh) *oh = static_cast<std::uint32_t>(box.height);
}
std::uint8_t Q_STDCALL RotationColor(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBpl,
                                     std::uint32_t width, std::uint32_t lines, std::uint32_t height,
                                     std::uint32_t dstBpl, float angle, std::uint32_t bottomUp,
                                     std::uint32_t position, std::uint8_t* carry) {
  // The carry buffer belongs to the caller and is passed along with the band. The bottom-up and
  // position arguments are cut to one byte each.
  const pix::RotateBand band{{src, dst, srcBpl, width, lines, height, dstBpl, static_cast<std::uint8_t>(bottomUp),
                              static_cast<std::uint8_t>(position)},
                             carry};
  // Both turners are looked up for colour pixels, so this entry suits colour rows only, and the
  // angle is left to RotateFull.
  return pix::RotateFull(band, angle, pix::ProcessFullTurner(pixrec::PIXEL_COLOR),
                         pix::ProcessQuarterTurner(pixrec::PIXEL_COLOR));
}
void Q_STDCALL DenoiseRow(std::uint8_t* line, std::uint32_t, std::uint32_t width, std::uint32_t, std::uint32_t kind) {
  // A null line is counted too, though nothing is then denoised; the stride and the other unnamed
  // argument play no part.
  ++CoreState().denoiseCalls;
  if (line != nullptr) pix::DenoiseRow(line, width, static_cast<std::uint8_t>(kind));
}
void Q_STDCALL EnhanceSaturation(std::uint8_t* image, std::uint32_t bpl, std::uint32_t width, std::uint32_t lines,
                                 std::uint32_t, const char*) {
  ++CoreState().enhanceCalls;
  // The table comes from the shared state and not from the string argument, which is ignored. A
  // table that is too short leaves the image untouched and adds to both counters, so enhanceCalls
  // includes the calls counted in saturationMissing.
  if (CoreState().saturationTable.size() < pix::kSatTableBytes) {
    ++CoreState().saturationMissing;
    return;
  }
  if (image != nullptr) pix::EnhanceSaturation(CoreState().saturationTable.data(), image, bpl, width, lines);
}

// ToneGrid.
ToneGridHandle Q_STDCALL NewToneGrid(ToneGridHandle* out, std::int32_t depth) {
  // The same handle goes out both ways, through the pointer when there is one and as the result.
  // The caller gives it back through FreeToneGrid.
  ToneGridHandle set = tonegrid::NewTableSet(depth);
  if (out != nullptr) *out = set;
  return set;
}
std::int32_t Q_STDCALL FreeToneGrid(ToneGridHandle h) {
  tonegrid::FreeTableSet(h);
  return 0;
}
std::int32_t Q_STDCALL ReadTableEx(ToneGridHandle h, std::int32_t kinds, const char* folder, const char* base) {
  // Files are looked up in the memory store, so folder and base must lead to a path
  // BindCoreLibraries added. A null handle gives 0.
  return h ? tonegrid::ReadTableEx(*h, kinds, folder, base, TableFiles()) : 0;
}
std::int32_t Q_STDCALL GetTable(ToneGridHandle h, std::uint8_t* buffer, std::int32_t bits, std::uint32_t id) {
  // The result is 0 with or without a handle, so a caller can't tell from it whether the buffer
  // was filled.
  if (h) tonegrid::GetTable(*h, buffer, bits, id);
  return 0;
}
std::int32_t Q_STDCALL CombineOneTable(ToneGridHandle h, std::int32_t chain) {
  if (h) tonegrid::CombineOneTable(*h, chain);
  return 0;
}
std::int32_t Q_STDCALL SetTPONegativeFlag(ToneGridHandle h, std::int32_t flag) {
  return h ? tonegrid::SetTPONegativeFlag(*h, flag) : 0;
}
std::int32_t Q_STDCALL MakeTPOGainTable(ToneGridHandle h, std::int32_t hr, std::int32_t hg, std::int32_t hb,
                                        std::int32_t lr, std::int32_t lg, std::int32_t lb) {
  // The three high limits come first here and the low ones after; AdjustTPOAutoLevel takes them
  // the other way round.
  if (h) tonegrid::MakeTPOGainTable(*h, {hr, hg, hb}, {lr, lg, lb}, tonegrid::Units::kLevels8);
  return 0;
}
std::int32_t Q_STDCALL MakeTPOGammaTable(ToneGridHandle h, float r, float g, float b) {
  const float gamma[3] = {r, g, b};
  if (h) tonegrid::MakeTPOGammaTable(*h, gamma);
  return 0;
}
std::int32_t Q_STDCALL TPOAutoLevel(ToneGridHandle h) {
  if (h) tonegrid::TPOAutoLevel(*h);
  return 0;
}
std::int32_t Q_STDCALL AdjustTPOAutoLevel(ToneGridHandle h, std::int32_t mode, std::int32_t lr, std::int32_t lg,
                                          std::int32_t lb, std::int32_t hr, std::int32_t hg, std::int32_t hb, float,
                                          float, float, std::int32_t set) {
  // Lows first, then highs, each cut to a byte: 255 stays 255, but 256 becomes 0 and -1 becomes
  // 255. The three floats are ignored.
  const tonegrid::FilmLimits limits = {
      {static_cast<std::uint8_t>(lr), static_cast<std::uint8_t>(lg), static_cast<std::uint8_t>(lb)},
      {static_cast<std::uint8_t>(hr), static_cast<std::uint8_t>(hg), static_cast<std::uint8_t>(hb)}};
  return h ? tonegrid::AdjustTPOAutoLevel(*h, mode, limits, static_cast<std::uint8_t>(set)) : 0;
}
std::int32_t Q_STDCALL TPOAutoLumiGammaEx(ToneGridHandle h, float* result, std::int32_t skip) {
  // Skip is tested after the cut to a byte, so 256 counts as zero. Without a handle the caller's
  // result keeps its old value.
  if (h && result) *result = tonegrid::TPOAutoLumiGammaEx(*h, static_cast<std::uint8_t>(skip) != 0);
  return 0;
}
std::int32_t Q_STDCALL TPOAWB(ToneGridHandle h, float* r, float* g, float* b, std::int32_t set) {
  // All three outputs are needed: if one is null, no gamma is worked out and the others stay as
  // they were.
  if (!h || !r || !g || !b) return 0;
  const tonegrid::FilmGammas gammas = tonegrid::TPOAWB(*h, static_cast<std::uint8_t>(set));
  *r = gammas.r;
  *g = gammas.g;
  *b = gammas.b;
  return 0;
}
std::int32_t Q_STDCALL StatistTPOHistogram(ToneGridHandle h, const std::uint8_t* image, std::int32_t bpl,
                                           std::int32_t w, std::int32_t ht, const ImageRect* rect,
                                           std::int32_t bottomUp, std::int32_t mode) {
  if (h) tonegrid::StatistTPOHistogram(*h, View(image, bpl, w, ht, bottomUp != 0), rect, mode);
  return 0;
}
std::int32_t Q_STDCALL ResetMapHistogram(ToneGridHandle h) {
  if (h) tonegrid::ResetMapHistogram(*h);
  return 0;
}
std::uint32_t* Q_STDCALL GetMapHistogram(ToneGridHandle h, std::int32_t channel) {
  return h ? tonegrid::GetMapHistogram(*h, channel) : nullptr;
}
std::int32_t Q_STDCALL StatistMapHistogram(ToneGridHandle h, const std::uint8_t* image, std::int32_t bpl,
                                           std::int32_t w, std::int32_t ht, const ImageRect* rect,
                                           std::int32_t bottomUp, std::int32_t colour) {
  if (h) tonegrid::StatistMapHistogram(*h, View(image, bpl, w, ht, bottomUp != 0), rect, colour != 0);
  return 0;
}
std::int32_t Q_STDCALL MakeToneGrid(ToneGridHandle h, const std::uint8_t* image, std::int32_t bpl, std::int32_t w,
                                    std::int32_t ht, const ImageRect* rect, ToneSettings* s) {
  // Only the value 1 means bottom-up here, whereas the histogram entries take any non-zero value;
  // a 2 would be read as top-down.
  if (h && s) tonegrid::MakeToneGrid(*h, View(image, bpl, w, ht, s->bottomUp == 1), rect, *s);
  return 0;
}
std::int32_t Q_STDCALL LUT3DConvertImage(ToneGridHandle h, std::uint8_t* image, std::int32_t bpl, std::int32_t w,
                                         std::int32_t ht, std::int32_t order) {
  return h ? tonegrid::LUT3DConvertImage(*h, image, bpl, w, ht, order) : 0;
}

template <class Fn>
panel::AnyProc Any(Fn fn) {
  // The cast drops the signature, so the compiler can't check the tables below against their
  // users. Whoever calls through the pointer must cast it back to the exact type, calling
  // convention included.
  return reinterpret_cast<panel::AnyProc>(fn);
}

}  // namespace

CoreLibraryState& CoreState() {
  // One state for the whole process: counters and the saturation table carry over from one test to
  // the next unless someone resets them.
  static CoreLibraryState state;
  return state;
}

FakeLibrary PixCoreSCore() {
  FakeLibrary library;
  // The names are the keys the loader side asks for and need not match the functions here, as with
  // DelElement.
  library.procs = {{"DoIPSpecific", Any(&DoIPSpecific)},
                   {"DelAutoDetectInfoRectListElement", Any(&DelElement)},
                   {"GetRotateSize", Any(&GetRotateSize)},
                   {"RotationColor", Any(&RotationColor)},
                   {"DenoiseRow", Any(&DenoiseRow)},
                   {"EnhanceSaturation", Any(&EnhanceSaturation)}};
  return library;
}

FakeLibrary ToneGridCore() {
  FakeLibrary library;
  library.procs = {{"NewToneGrid", Any(&NewToneGrid)},
                   {"FreeToneGrid", Any(&FreeToneGrid)},
                   {"ReadTableEx", Any(&ReadTableEx)},
                   {"GetTable", Any(&GetTable)},
                   {"CombineOneTable", Any(&CombineOneTable)},
                   {"SetTPONegativeFlag", Any(&SetTPONegativeFlag)},
                   {"MakeTPOGainTable", Any(&MakeTPOGainTable)},
                   {"MakeTPOGammaTable", Any(&MakeTPOGammaTable)},
                   {"TPOAutoLevel", Any(&TPOAutoLevel)},
                   {"AdjustTPOAutoLevel", Any(&AdjustTPOAutoLevel)},
                   {"TPOAutoLumiGammaEx", Any(&TPOAutoLumiGammaEx)},
                   {"TPOAWB", Any(&TPOAWB)},
                   {"StatistTPOHistogram", Any(&StatistTPOHistogram)},
                   {"ResetMapHistogram", Any(&ResetMapHistogram)},
                   {"GetMapHistogram", Any(&GetMapHistogram)},
                   {"StatistMapHistogram", Any(&StatistMapHistogram)},
                   {"MakeToneGrid", Any(&MakeToneGrid)},
                   {"LUT3DConvertImage", Any(&LUT3DConvertImage)}};
  return library;
}

bool BindCoreLibraries(TestContext& t, bool identity) {
  // Libraries and table files must both be in place before the two open calls at the end. The keys
  // are full paths under the install folder.
  t.fake.loader.libraries[std::string(kInstall) + "\\PixCoreS.dll"] = PixCoreSCore();
  t.fake.loader.libraries[std::string(kInstall) + "\\ToneGrid.dll"] = ToneGridCore();
  // Three kinds, each with and without N, make six files per call.
  for (auto kind : {tonefilegen::Kind::kReflective, tonefilegen::Kind::kPositive, tonefilegen::Kind::kNegative}) {
    tonefilegen::FileSpec shape;
    shape.kind = kind;
    // Depth and variant are read from the device now, so a test that wants others must set them
    // before binding.
    shape.depth = t.context->Device().tableDepth;
    shape.identity = identity;
    const std::string base = std::string(panelgen::kTableBase) + (t.context->Device().tableVariant ? "D" : "A");
    for (bool withN : {false, true})
      TableFiles().Add(std::string(kInstall) + "\\" + tonefilegen::FileName(base, kind, withN),
                       tonefilegen::BuildFile(shape));
  }
  // The tone library is opened only if the image library returned 1, and the result is true only
  // when both did.
  return t.context->OpenImageLibrary() == 1 && t.context->OpenToneLibrary() == 1;
}

}  // namespace panel_test
