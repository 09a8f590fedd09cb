// Reading of enhanced metafiles and their EMF+ records.
#include "platform/emfplus/emfplus_reader.h"

#include "platform/emfplus/byte_reader.h"

namespace emfplus {
namespace {

// Walks an enhanced metafile from its header to its end record and gathers the EMF+ records packed
// inside its comment records. Read checks each outer record and hands EMF+ comments to
// ReadPlusRecords, which splits them and offers each inner record to an ObjectJoiner. One joiner
// lasts for the whole Read, so an object's pieces may lie in different comments. The decoders at
// the end work later on single records and share no state with the walk.
constexpr std::uint32_t kEmrHeader = 1;
constexpr std::uint32_t kEmrEof = 14;
constexpr std::uint32_t kEmrComment = 70;
constexpr std::uint32_t kEmfSignature = 0x464D4520;    // " EMF"
constexpr std::uint32_t kEmfPlusSignature = 0x2B464D45;  // "EMF+"
constexpr std::uint16_t kObjectContinued = 0x8000;
constexpr std::uint16_t kAppend = 0x2000;

using detail::Done;
using Cursor = detail::Reader;

Cursor Over(const Record& r) { return Cursor(r); }

// Object records larger than one comment come in pieces, each starting with
// the object's total size; they are joined into one record.
class ObjectJoiner {
 public:
  // True when `r` was taken as a piece; a finished object goes to `out`.
  bool Take(Record&& r, std::vector<Record>* out) {
    // A record that is not a continued piece drops any half-gathered object. `r` is left untouched
    // here, so the caller can still store it.
    if (r.type != kObject || !(r.flags & kObjectContinued)) {
      pending_.reset();
      return false;
    }
    Cursor c = Over(r);
    const std::uint32_t total = c.U32();
    std::vector<std::uint8_t> piece = c.Rest();
    // A piece with another id or type starts a new object. The mask leaves the continuation bit
    // out of the comparison, and the total kept is that of the first piece.
    if (!pending_ || (pending_->flags & 0x7FFF) != (r.flags & 0x7FFF)) {
      pending_ = Record{r.type, static_cast<std::uint16_t>(r.flags & 0x7FFF), {}};
      total_ = total;
    }
    pending_->data.insert(pending_->data.end(), piece.begin(), piece.end());
    // With a total of 12, pieces of 8 and 4 bytes finish on the second. The resize can only
    // shrink, cutting bytes beyond the total.
    if (pending_->data.size() >= total_) {
      pending_->data.resize(total_);
      out->push_back(std::move(*pending_));
      pending_.reset();
    }
    return true;
  }

 private:
  // Empty between objects. An object whose last piece never comes stays here and does not reach
  // the output.
  std::optional<Record> pending_;
  std::uint32_t total_ = 0;
};

bool ReadPlusRecords(const std::uint8_t* p, std::size_t n, Metafile* out, ObjectJoiner* joiner, std::string* error) {
  std::size_t at = 0;
  // `at` never passes `n`, because each size is checked against what is left, so the subtraction
  // cannot wrap. A tail under 12 bytes is ignored.
  while (n - at >= 12) {
    Cursor c(p + at, n - at);
    Record r;
    r.type = c.U16();
    r.flags = c.U16();
    const std::uint32_t size = c.U32();
    const std::uint32_t data_size = c.U32();
    // Testing for 12 first keeps `size - 12` from wrapping and ensures the loop advances. The size
    // includes padding and the data size does not: 34 bytes of data give a size of 48.
    if (size < 12 || size > n - at || data_size > size - 12) {
      *error = "EMF+ record runs past its comment";
      return false;
    }
    r.data.assign(p + at + 12, p + at + 12 + data_size);
    if (r.type == kHeader) out->dual = (r.flags & 1) != 0;
    // Take moves nothing out of `r` when it returns false, so the second move still has the full
    // record.
    if (!joiner->Take(std::move(r), &out->records)) out->records.push_back(std::move(r));
    at += size;
  }
  return true;
}

}  // namespace

bool Read(const std::uint8_t* bytes, std::size_t size, Metafile* out, std::string* error) {
  std::string ignored;
  // Gives the failure paths a string to write to when the caller wants no reason.
  if (error == nullptr) error = &ignored;
  *out = Metafile{};
  ObjectJoiner joiner;
  std::size_t at = 0;
  bool ended = false;
  while (!ended && size - at >= 8) {
    Cursor c(bytes + at, size - at);
    const std::uint32_t type = c.U32();
    const std::uint32_t length = c.U32();
    // The minimum of 8 keeps the walk advancing; the upper limit keeps `at` within the buffer.
    if (length < 8 || length > size - at) {
      *error = "EMF record runs past the end";
      return false;
    }
    const std::uint8_t* p = bytes + at;
    // The header must come first. After type and length it holds bounds, frame and then the
    // signature at byte 40; the cursor ends at the record's own length.
    if (at == 0) {
      Cursor h(p, length);
      h.Skip(8);
      for (std::int32_t& v : out->bounds) v = h.I32();
      for (std::int32_t& v : out->frame) v = h.I32();
      if (type != kEmrHeader || h.U32() != kEmfSignature || !h.ok()) {
        *error = "not an enhanced metafile";
        return false;
      }
    } else if (type == kEmrComment && length >= 16) {
      Cursor k(p + 8, length - 8);
      const std::uint32_t data = k.U32();
      // The data size counts the signature but not the 12 bytes before it. One 20-byte EMF+ record
      // gives data 24 and length 36, and its records start at byte 16. Comments failing this test
      // count as GDI records.
      const bool plus = k.U32() == kEmfPlusSignature && k.ok() && data >= 4 && data <= length - 12;
      if (plus && !ReadPlusRecords(p + 16, data - 4, out, &joiner, error)) return false;
      if (!plus) ++out->gdiRecords;
    } else if (type == kEmrEof) {
      ended = true;
    } else {
      ++out->gdiRecords;
    }
    ++out->emfRecords;
    at += length;
  }
  // Reached with no record when the input is under 8 bytes.
  if (out->emfRecords == 0) {
    *error = "not an enhanced metafile";
    return false;
  }
  return true;
}

std::optional<Translate> AsTranslate(const Record& r) {
  if (r.type != kTranslateWorldTransform) return std::nullopt;
  Cursor c = Over(r);
  Translate t;
  t.dx = c.F32();
  t.dy = c.F32();
  t.append = (r.flags & kAppend) != 0;
  return Done(c, t);
}

std::optional<Rotate> AsRotate(const Record& r) {
  if (r.type != kRotateWorldTransform) return std::nullopt;
  Cursor c = Over(r);
  Rotate t;
  t.degrees = c.F32();
  t.append = (r.flags & kAppend) != 0;
  return Done(c, t);
}

std::optional<Scale> AsScale(const Record& r) {
  if (r.type != kScaleWorldTransform) return std::nullopt;
  Cursor c = Over(r);
  Scale t;
  t.sx = c.F32();
  t.sy = c.F32();
  t.append = (r.flags & kAppend) != 0;
  return Done(c, t);
}

std::optional<Matrix> AsMatrix(const Record& r) {
  if (r.type != kSetWorldTransform && r.type != kMultiplyWorldTransform) return std::nullopt;
  Cursor c = Over(r);
  Matrix m;
  for (float& v : m.m) v = c.F32();
  // SetWorldTransform replaces the matrix, so the append bit is read for the multiply record only.
  m.append = r.type == kMultiplyWorldTransform && (r.flags & kAppend) != 0;
  return Done(c, m);
}

std::optional<PageTransform> AsPageTransform(const Record& r) {
  if (r.type != kSetPageTransform) return std::nullopt;
  Cursor c = Over(r);
  PageTransform t;
  t.unit = static_cast<std::uint8_t>(r.flags & 0xFF);
  t.scale = c.F32();
  return Done(c, t);
}

std::optional<ClipRect> AsClipRect(const Record& r) {
  if (r.type != kSetClipRect) return std::nullopt;
  Cursor c = Over(r);
  ClipRect clip;
  // The combine mode is in bits 8 to 11 of the flags; flags 0x0100 give 1.
  clip.combine = static_cast<std::uint8_t>((r.flags >> 8) & 0xF);
  clip.rect = c.Rect(false);
  return Done(c, clip);
}

std::optional<ObjectHead> AsObject(const Record& r) {
  if (r.type != kObject) return std::nullopt;
  // Works from the flags alone, so it names an object of any type without decoding its data.
  return ObjectHead{static_cast<std::uint8_t>(r.flags & 0xFF), static_cast<std::uint8_t>((r.flags >> 8) & 0x7F)};
}

}  // namespace emfplus
