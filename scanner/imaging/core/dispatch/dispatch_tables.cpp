// The operation codes of the dispatcher: record fields in order, the
// addresses each code needs, its operation. Later detections add their rows
// here (and their id to CodeId).
#include <iterator>

#include "scanner/imaging/core/dispatch/dispatch_internal.h"

namespace pix {
namespace {

// Describes each operation code as data: whether it is for extended calls only, which addresses it
// needs, the function to run and the kinds of its record fields in order. The dispatcher reaches
// the rows through CodeRows and CodeRowCount. A field's position in its row is the index the
// operation uses to read it, so reordering fields means changing the operation as well. The ids
// serve to count the codes, so that a missing row stops the build.
enum CodeId {
  // The filters read the source and write the destination, so their rows ask for kAll.
  kUnsharpmaskColor,       // 164
  kMakeClearColor,         // 166
  kHueSaturation,          // 241
  // Computes only a box, so its row asks for the record and the info but no image.
  kGetRotateSmallSizeEx,   // 321
  kRotationSmallBWEx,      // 323
  kRotationSmallGrayEx,    // 324
  kRotationSmallColorEx,   // 325
  // From here to 413 the detections read an image without producing one: their rows require the
  // source but no destination.
  kAutoTypeColor,          // 401
  kAutoDescreenColor,      // 402
  kDetectLpiColor,         // 403
  // The row of 411 ends in a reserved 32-bit field where 412 has a fourth address.
  kAutoCropColor,          // 411
  kAutoCropColorEx,        // 412
  kAutoCropColorPro,       // 413
  kGetMultiCropRect,       // 421
  // The delete codes work on a list element alone, so their rows ask only for the record.
  kDelRectElement,         // 422
  kGetMultiCropRectEx,     // 423
  kAutoMultiCrop,          // 424
  kDelAutoCropElement,     // 425
  kAutoDetectInfoColor,    // 426
  kDelAutoDetectElement,   // 427
  kDelAutoDetectInfoList,  // 428
  // The needs grow along the three curve steps: 431 works from the record, 432 also reads
  // parameters from the info, and 433 also needs the images.
  kLumCurveParam,          // 431
  kLumCurveBuild,          // 432
  kPixelLumTuneColor,      // 433
  // These three repeat the field layouts of 431 to 433, except that the fourth field of 436 is an
  // address where 433 has a float.
  kLumCurveParamEx,        // 434, extended only
  kLumCurveBuildEx,        // 435, extended only
  kPixelLumTuneColorEx,    // 436, extended only
  kEraseImageShiftGray,    // 1001
  kEraseImageShiftColor,   // 1002
  // Codes 3001 to 3008 share one row layout: dpi, frame array, 32-bit result. A new film code of
  // that shape can reuse Run.
  kFilmPositive5x7,        // 3001
  kFilmNegative5x7,        // 3002
  kFilmPositiveAlder,      // 3003
  kFilmNegativeAlder,      // 3004
  kFilmPositiveBirch,      // 3005, extended only
  kFilmNegativeBirch,      // 3006, extended only
  kFilmPositiveCedar,      // 3007, extended only
  kFilmNegativeCedar,      // 3008, extended only
  // The holder size adds a third input, which moves the result to the fourth field.
  kFilmHolderEntry,        // 3009, extended only
  // Must stay last: with no explicit values above it, it equals the number of ids, now 38.
  kCodeCount
};

using F = Field;
using N = Needs;
namespace d = dispatch;

// code, extended only, needs, operation, field count, fields (results last
// where the record puts them)
constexpr CodeRow kRows[] = {
    {164, false, N::kAll, d::UnsharpColor, 5, {F::kU8, F::kU8, F::kAddr, F::kAddr, F::kResult32}},
    {166, false, N::kAll, d::MakeClearColor, 5, {F::kU8, F::kU8, F::kAddr, F::kAddr, F::kResult32}},
    {241, false, N::kAll, d::HueSaturation, 4, {F::kF32, F::kF32, F::kF32, F::kResult8}},
    {321, false, N::kRecordInfo, d::RotateSmallSizeEx, 3, {F::kU32, F::kU32, F::kF32}},
    {323, false, N::kAll, d::RotateSmallBWEx, 3, {F::kF32, F::kAddr, F::kResult8}},
    {324, false, N::kAll, d::RotateSmallGrayEx, 3, {F::kF32, F::kAddr, F::kResult8}},
    {325, false, N::kAll, d::RotateSmallColorEx, 3, {F::kF32, F::kAddr, F::kResult8}},
    {401, false, N::kRecordInfoSource, d::AutoTypeColor, 2, {F::kAddr, F::kResult32}},
    {402, false, N::kRecordInfoSource, d::AutoDescreenColor, 5, {F::kAddr, F::kU32, F::kU32, F::kAddr, F::kResultRect}},
    {403, false, N::kRecordInfoSource, d::DetectLpiColor, 3, {F::kAddr, F::kAddr, F::kResult8}},
    {411, false, N::kRecordInfoSource, d::AutoCropColor, 4, {F::kAddr, F::kAddr, F::kAddr, F::kReserved32}},
    {412, false, N::kRecordInfoSource, d::AutoCropColorEx, 4, {F::kAddr, F::kAddr, F::kAddr, F::kAddr}},
    {413, false, N::kRecordInfoSource, d::AutoCropColorPro, 5, {F::kAddr, F::kAddr, F::kAddr, F::kAddr, F::kAddr}},
    {421,
     false,
     N::kRecordInfoSource,
     d::GetMultiCropRect,
     6,
     {F::kAddr, F::kAddr, F::kU8, F::kU8, F::kF32, F::kResult32}},
    {422, false, N::kRecord, d::DelRectElement, 2, {F::kAddr, F::kResultAddr}},
    {423, false, N::kRecordInfoSource, d::GetMultiCropRectEx, 5, {F::kAddr, F::kAddr, F::kU8, F::kU32, F::kResult32}},
    {424,
     false,
     N::kRecordInfoSource,
     d::AutoMultiCrop,
     6,
     {F::kAddr, F::kU8, F::kAddr, F::kU8, F::kU32, F::kResult32}},
    {425, false, N::kRecord, d::DelAutoCropElement, 2, {F::kAddr, F::kResultAddr}},
    {426,
     false,
     N::kRecordInfoSource,
     d::AutoDetectInfo,
     6,
     {F::kAddr, F::kU8, F::kAddr, F::kU8, F::kU32, F::kResult32}},
    {427, false, N::kRecord, d::DelRegionElement, 2, {F::kAddr, F::kResultAddr}},
    {428, false, N::kRecord, d::DelRegionList, 1, {F::kAddr}},
    {431,
     false,
     N::kRecord,
     d::LumCurveParam,
     7,
     {F::kAddr, F::kU8, F::kAddr, F::kAddr, F::kAddr, F::kAddr, F::kResult32}},
    {432, false, N::kRecordInfo, d::LumCurveBuild, 3, {F::kAddr, F::kU32, F::kResult32}},
    {433, false, N::kAll, d::LumTuneColor, 5, {F::kU32, F::kU32, F::kAddr, F::kF32, F::kResult32}},
    {434,
     true,
     N::kRecord,
     d::LumCurveParamEx,
     7,
     {F::kAddr, F::kU8, F::kAddr, F::kAddr, F::kAddr, F::kAddr, F::kResult32}},
    {435, true, N::kRecordInfo, d::LumCurveBuildEx, 3, {F::kAddr, F::kU32, F::kResult32}},
    {436, true, N::kAll, d::LumTuneColorEx, 5, {F::kU32, F::kU32, F::kAddr, F::kAddr, F::kResult32}},
    {1001, false, N::kAll, d::EraseShiftGray, 3, {F::kU32, F::kU32, F::kResult8}},
    {1002, false, N::kAll, d::EraseShiftColor, 3, {F::kU32, F::kU32, F::kResult8}},
    {3001, false, N::kRecordInfoSource, d::FilmPositive5x7, 3, {F::kU32, F::kAddr, F::kResult32}},
    {3002, false, N::kRecordInfoSource, d::FilmNegative5x7, 3, {F::kU32, F::kAddr, F::kResult32}},
    {3003, false, N::kRecordInfoSource, d::FilmPositiveAlder, 3, {F::kU32, F::kAddr, F::kResult32}},
    {3004, false, N::kRecordInfoSource, d::FilmNegativeAlder, 3, {F::kU32, F::kAddr, F::kResult32}},
    {3005, true, N::kRecordInfoSource, d::FilmPositiveBirch, 3, {F::kU32, F::kAddr, F::kResult32}},
    {3006, true, N::kRecordInfoSource, d::FilmNegativeBirch, 3, {F::kU32, F::kAddr, F::kResult32}},
    {3007, true, N::kRecordInfoSource, d::FilmPositiveCedar, 3, {F::kU32, F::kAddr, F::kResult32}},
    {3008, true, N::kRecordInfoSource, d::FilmNegativeCedar, 3, {F::kU32, F::kAddr, F::kResult32}},
    {3009, true, N::kRecordInfoSource, d::FilmHolderEntry, 4, {F::kU32, F::kAddr, F::kAddr, F::kResult32}},
};
// An id without a row, or a row without an id, fails to compile. Only the totals are compared, so
// the order of the rows, their codes and the field count written in each must be kept right by
// hand.
static_assert(std::size(kRows) == kCodeCount);

}  // namespace

// The table is a constant with static storage, so the pointer stays valid for the whole run and
// nobody frees it.
const CodeRow* CodeRows() { return kRows; }
// The array carries no end marker; a walk over CodeRows must stop at this count.
std::size_t CodeRowCount() { return std::size(kRows); }

}  // namespace pix
