// Decoders of EMF+ object and drawing records.
#include "platform/emfplus/byte_reader.h"
#include "platform/emfplus/emfplus_reader.h"

namespace emfplus {
namespace {

using detail::Done;
using detail::Reader;

// Turns single EMF+ records into typed values. A decoder first checks the record's type, and for
// objects the type bits in the flags, then reads the fields in stored order through one Reader.
// Since the Reader only moves forward, unwanted fields are still read or skipped to reach the next
// one. Short data is settled when the Reader goes to Done with the result, while element counts
// are checked with Holds before their loops. Values that travel in the flags, such as object ids,
// are taken from the record itself.
constexpr std::uint16_t kBrushIsColor = 0x8000;
constexpr std::uint16_t kCompressed = 0x4000;
constexpr std::uint16_t kRelativePoints = 0x0800;
constexpr std::uint32_t kSolidBrush = 0;

// An object's flags hold its id in the low byte and its type in bits 8 to 14. The mask 0x7F leaves
// out bit 15, so 0x0603 is a font (6) with id 3.
bool IsObjectOf(const Record& r, ObjectType type) {
  return r.type == kObject && ((r.flags >> 8) & 0x7F) == type;
}

// The top flag bit decides how the same 32-bit field is read: flags 0x8003 make it an ARGB colour,
// flags 0x0003 an object id.
BrushRef BrushOf(const Record& r, std::uint32_t value) { return BrushRef{(r.flags & kBrushIsColor) != 0, value}; }

// The optional fields of a pen, in the order their flag bits name them.
void SkipPenOptions(Reader& c, std::uint32_t flags) {
  // The brush follows these options directly, so a wrong size here would shift every later read.
  // The transform is six floats, 24 bytes.
  if (flags & 0x01) c.Skip(24);                      // transform
  for (std::uint32_t bit : {0x02u, 0x04u, 0x08u, 0x10u, 0x20u, 0x40u, 0x80u}) {
    if (flags & bit) c.Skip(4);                      // caps, join, miter, style, dash cap, offset
  }
  // The count is widened to 64 bits before the multiplication. In 32 bits a count of 0x40000000
  // would wrap to a skip of 0 bytes.
  if (flags & 0x100) c.Skip(std::uint64_t{c.U32()} * 4);  // dash lengths
  if (flags & 0x200) c.Skip(4);                      // alignment
  if (flags & 0x400) c.Skip(std::uint64_t{c.U32()} * 4);  // compound line
  // The caps are prefixed with a size in bytes, not a count, so nothing is multiplied.
  if (flags & 0x800) c.Skip(c.U32());                // custom start cap
  if (flags & 0x1000) c.Skip(c.U32());               // custom end cap
}

}  // namespace

std::optional<SolidBrush> AsSolidBrush(const Record& r) {
  if (!IsObjectOf(r, kObjectBrush)) return std::nullopt;
  Reader c(r);
  c.U32();  // version
  // Other brush kinds are laid out differently after this field and give nothing.
  if (c.U32() != kSolidBrush) return std::nullopt;
  return Done(c, SolidBrush{c.U32()});
}

std::optional<Pen> AsPen(const Record& r) {
  if (!IsObjectOf(r, kObjectPen)) return std::nullopt;
  Reader c(r);
  c.U32();  // version
  c.U32();  // type, always 0
  const std::uint32_t flags = c.U32();
  Pen pen;
  pen.unit = static_cast<std::uint8_t>(c.U32());
  pen.width = c.F32();
  SkipPenOptions(c, flags);
  c.U32();  // the brush's version
  pen.brushType = c.U32();
  // A pen with another kind of brush is still returned; its argb stays 0 and brushType tells the
  // two cases apart.
  if (pen.brushType == kSolidBrush) pen.argb = c.U32();
  return Done(c, pen);
}

std::optional<Font> AsFont(const Record& r) {
  if (!IsObjectOf(r, kObjectFont)) return std::nullopt;
  Reader c(r);
  Font font;
  c.U32();  // version
  font.emSize = c.F32();
  font.unit = c.U32();
  font.style = c.I32();
  c.U32();  // reserved
  const std::uint32_t length = c.U32();
  // The length counts UTF-16 units, so "Arial" is 5 and needs 10 bytes. Checking before the loop
  // keeps a false length from growing the string.
  if (!c.Holds(length, 2)) return std::nullopt;
  for (std::uint32_t i = 0; i < length; ++i) font.family.push_back(static_cast<char16_t>(c.U16()));
  return Done(c, font);
}

std::optional<Image> AsImage(const Record& r) {
  if (!IsObjectOf(r, kObjectImage)) return std::nullopt;
  Reader c(r);
  Image image;
  c.U32();  // version
  image.type = c.U32();
  if (image.type == 1) {
    image.width = c.I32();
    image.height = c.I32();
    c.I32();  // stride
    image.pixelFormat = c.U32();
    image.bitmapType = c.U32();
    // The 28 bytes are the seven 4-byte fields read so far; a 40-byte record leaves 12 of payload.
    // Without the ok() test a shorter record would make the unsigned subtraction wrap.
    if (c.ok()) image.payload = c.Take(r.data.size() - 28);
  } else if (image.type == 2) {
    image.metafileType = c.U32();
    const std::uint32_t size = c.U32();
    image.payload = c.Take(size);
  }
  // An image of another type comes back with its type set and an empty payload.
  return Done(c, image);
}

std::optional<DrawString> AsDrawString(const Record& r) {
  if (r.type != kDrawString) return std::nullopt;
  Reader c(r);
  DrawString s;
  s.font = static_cast<std::uint8_t>(r.flags & 0xFF);
  s.brush = BrushOf(r, c.U32());
  s.format = c.U32();
  const std::uint32_t length = c.U32();
  s.layout = c.Rect(false);
  // The length is stored ahead of the layout rectangle, so it can be checked against the remaining
  // bytes only once the rectangle is read.
  if (!c.Holds(length, 2)) return std::nullopt;
  for (std::uint32_t i = 0; i < length; ++i) s.text.push_back(static_cast<char16_t>(c.U16()));
  return Done(c, s);
}

std::optional<DrawDriverString> AsDrawDriverString(const Record& r) {
  if (r.type != kDrawDriverString) return std::nullopt;
  Reader c(r);
  DrawDriverString s;
  s.font = static_cast<std::uint8_t>(r.flags & 0xFF);
  s.brush = BrushOf(r, c.U32());
  s.options = c.U32();
  const bool has_matrix = c.U32() != 0;
  const std::uint32_t count = c.U32();
  // Ten bytes per glyph: a 2-byte index and an 8-byte position. The two arrays lie one after the
  // other, hence two loops.
  if (!c.Holds(count, 10)) return std::nullopt;
  for (std::uint32_t i = 0; i < count; ++i) s.glyphs.push_back(c.U16());
  for (std::uint32_t i = 0; i < count; ++i) s.positions.push_back(c.Point(false));
  if (has_matrix) {
    Matrix m;
    for (float& v : m.m) v = c.F32();
    s.matrix = m;
  }
  return Done(c, s);
}

std::optional<DrawImage> AsDrawImage(const Record& r) {
  if (r.type != kDrawImage) return std::nullopt;
  Reader c(r);
  DrawImage d;
  d.image = static_cast<std::uint8_t>(r.flags & 0xFF);
  d.attributes = c.U32();
  d.sourceUnit = c.I32();
  d.source = c.Rect(false);
  // The compressed flag governs the destination alone; the source rectangle is read as floats
  // either way.
  d.destination = c.Rect((r.flags & kCompressed) != 0);
  return Done(c, d);
}

std::optional<DrawImagePoints> AsDrawImagePoints(const Record& r) {
  // Relative points have another encoding, so such records are refused rather than misread.
  if (r.type != kDrawImagePoints || (r.flags & kRelativePoints)) return std::nullopt;
  Reader c(r);
  DrawImagePoints d;
  d.image = static_cast<std::uint8_t>(r.flags & 0xFF);
  d.attributes = c.U32();
  d.sourceUnit = c.I32();
  d.source = c.Rect(false);
  const std::uint32_t count = c.U32();
  // Four bytes is the size of a compressed point and the least a point can take. Float points take
  // 8, so for them this only bounds the loop and Done catches the rest.
  if (!c.Holds(count, 4)) return std::nullopt;
  for (std::uint32_t i = 0; i < count; ++i) d.points.push_back(c.Point((r.flags & kCompressed) != 0));
  return Done(c, d);
}

std::optional<Rects> AsRects(const Record& r) {
  if (r.type != kFillRects && r.type != kDrawRects) return std::nullopt;
  Reader c(r);
  Rects out;
  if (r.type == kFillRects) {
    out.brush = BrushOf(r, c.U32());
  } else {
    // DrawRects has no brush field in its data: the pen's id sits in the low flag byte, and the
    // data starts at the count.
    out.brush = BrushRef{false, static_cast<std::uint32_t>(r.flags & 0xFF)};
  }
  const bool compressed = (r.flags & kCompressed) != 0;
  const std::uint32_t count = c.U32();
  // A rectangle is four 16-bit integers when compressed, otherwise four floats.
  if (!c.Holds(count, compressed ? 8 : 16)) return std::nullopt;
  for (std::uint32_t i = 0; i < count; ++i) out.rects.push_back(c.Rect(compressed));
  return Done(c, out);
}

// Passing the last result plus one as `from` walks all records of a type; a start past the end
// gives -1.
std::ptrdiff_t Find(const Metafile& m, std::uint16_t type, std::size_t from) {
  for (std::size_t i = from; i < m.records.size(); ++i) {
    if (m.records[i].type == type) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

}  // namespace emfplus
