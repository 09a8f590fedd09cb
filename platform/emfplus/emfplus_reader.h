// A reader of enhanced metafiles with EMF+ records (the published record
// formats): the EMF header, the EMF+ records carried in the comment records,
// object records joined across continuations, and decoders of the records
// the print path's metafiles hold. Bounds-checked throughout; portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace emfplus {

enum RecordType : std::uint16_t {
  kHeader = 0x4001,
  kEndOfFile = 0x4002,
  kComment = 0x4003,
  kGetDC = 0x4004,
  kObject = 0x4008,
  kClear = 0x4009,
  kFillRects = 0x400A,
  kDrawRects = 0x400B,
  kDrawImage = 0x401A,
  kDrawImagePoints = 0x401B,
  kDrawString = 0x401C,
  kSave = 0x4025,
  kRestore = 0x4026,
  kSetWorldTransform = 0x402A,
  kResetWorldTransform = 0x402B,
  kMultiplyWorldTransform = 0x402C,
  kTranslateWorldTransform = 0x402D,
  kScaleWorldTransform = 0x402E,
  kRotateWorldTransform = 0x402F,
  kSetPageTransform = 0x4030,
  kResetClip = 0x4031,
  kSetClipRect = 0x4032,
  kDrawDriverString = 0x4036,
};

enum ObjectType : std::uint8_t {
  kObjectBrush = 1,
  kObjectPen = 2,
  kObjectPath = 3,
  kObjectRegion = 4,
  kObjectImage = 5,
  kObjectFont = 6,
  kObjectStringFormat = 7,
  kObjectImageAttributes = 8,
};

struct Record {
  std::uint16_t type = 0;
  std::uint16_t flags = 0;  // an object's continuation bit is cleared once joined
  std::vector<std::uint8_t> data;
};

struct Metafile {
  std::int32_t bounds[4] = {};  // EMF header, device units (left, top, right, bottom)
  std::int32_t frame[4] = {};   // EMF header, 0.01 mm
  std::uint32_t emfRecords = 0;  // every EMF record, header and end included
  std::uint32_t gdiRecords = 0;  // EMF records other than header, end and EMF+ comments
  bool dual = false;             // the EMF+ header's flag: GDI records drawn beside
  std::vector<Record> records;   // EMF+ records in order
};

// Reads a whole metafile. False, with a reason, when the bytes are not an
// enhanced metafile or a record runs past its container.
bool Read(const std::uint8_t* bytes, std::size_t size, Metafile* out, std::string* error);

struct RectF {
  float x = 0, y = 0, width = 0, height = 0;
};
struct PointF {
  float x = 0, y = 0;
};

struct Translate {
  float dx = 0, dy = 0;
  bool append = false;
};
struct Rotate {
  float degrees = 0;
  bool append = false;
};
struct Scale {
  float sx = 0, sy = 0;
  bool append = false;
};
struct Matrix {
  float m[6] = {1, 0, 0, 1, 0, 0};
  bool append = false;  // MultiplyWorldTransform only
};
struct PageTransform {
  std::uint8_t unit = 0;
  float scale = 0;
};
struct ClipRect {
  std::uint8_t combine = 0;
  RectF rect;
};
struct ObjectHead {
  std::uint8_t id = 0;
  std::uint8_t type = 0;
};
struct SolidBrush {
  std::uint32_t argb = 0;
};
struct Pen {
  float width = 0;
  std::uint8_t unit = 0;
  std::uint32_t brushType = 0;
  std::uint32_t argb = 0;  // a solid brush's colour
};
struct Font {
  float emSize = 0;
  std::uint32_t unit = 0;
  std::int32_t style = 0;
  std::u16string family;
};
struct Image {
  std::uint32_t type = 0;  // 1 bitmap, 2 metafile
  // Bitmap: width, height and pixel format; metafile: its type and bytes.
  std::int32_t width = 0, height = 0;
  std::uint32_t pixelFormat = 0;
  std::uint32_t bitmapType = 0;  // 0 pixels, 1 compressed (PNG, JPEG, ...)
  std::uint32_t metafileType = 0;
  std::vector<std::uint8_t> payload;  // the bitmap's or metafile's data
};
// A brush given as an object id or, when brushIsColor, as ARGB.
struct BrushRef {
  bool isColor = false;
  std::uint32_t value = 0;
};
struct DrawString {
  std::uint8_t font = 0;
  BrushRef brush;
  std::uint32_t format = 0;
  RectF layout;
  std::u16string text;
};
struct DrawDriverString {
  std::uint8_t font = 0;
  BrushRef brush;
  std::uint32_t options = 0;
  std::vector<std::uint16_t> glyphs;
  std::vector<PointF> positions;
  std::optional<Matrix> matrix;
};
struct DrawImage {
  std::uint8_t image = 0;
  std::uint32_t attributes = 0;
  std::int32_t sourceUnit = 0;
  RectF source;
  RectF destination;
};
struct DrawImagePoints {
  std::uint8_t image = 0;
  std::uint32_t attributes = 0;
  std::int32_t sourceUnit = 0;
  RectF source;
  std::vector<PointF> points;  // upper-left, upper-right, lower-left
};
struct Rects {
  BrushRef brush;  // FillRects; DrawRects names a pen in brush.value
  std::vector<RectF> rects;
};

// Decoders: nothing when the record is of another type or too short.
std::optional<Translate> AsTranslate(const Record& r);
std::optional<Rotate> AsRotate(const Record& r);
std::optional<Scale> AsScale(const Record& r);
std::optional<Matrix> AsMatrix(const Record& r);  // SetWorldTransform, MultiplyWorldTransform
std::optional<PageTransform> AsPageTransform(const Record& r);
std::optional<ClipRect> AsClipRect(const Record& r);
std::optional<ObjectHead> AsObject(const Record& r);
std::optional<SolidBrush> AsSolidBrush(const Record& r);  // a brush object of the solid kind
std::optional<Pen> AsPen(const Record& r);
std::optional<Font> AsFont(const Record& r);
std::optional<Image> AsImage(const Record& r);
std::optional<DrawString> AsDrawString(const Record& r);
std::optional<DrawDriverString> AsDrawDriverString(const Record& r);
std::optional<DrawImage> AsDrawImage(const Record& r);
std::optional<DrawImagePoints> AsDrawImagePoints(const Record& r);
std::optional<Rects> AsRects(const Record& r);  // FillRects, DrawRects

// The first record of a type at or after `from`, or -1.
std::ptrdiff_t Find(const Metafile& m, std::uint16_t type, std::size_t from = 0);

}  // namespace emfplus
