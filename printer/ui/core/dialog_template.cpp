// Reading the header of a dialog template and writing the host's copy.
#include "printer/ui/core/dialog_template.h"

#include <cstring>

namespace driverui::core {
namespace {

// A cursor over the template that never reads past its end.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool U16(std::uint16_t* v) {
    if (pos_ + 2 > size_) return false;
    *v = static_cast<std::uint16_t>(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    return true;
  }
  bool U32(std::uint32_t* v) {
    std::uint16_t lo, hi;
    if (!U16(&lo) || !U16(&hi)) return false;
    *v = lo | static_cast<std::uint32_t>(hi) << 16;
    return true;
  }
  bool I16(std::int16_t* v) {
    std::uint16_t u;
    if (!U16(&u)) return false;
    *v = static_cast<std::int16_t>(u);
    return true;
  }
  bool Skip(std::size_t n) {
    if (pos_ + n > size_) return false;
    pos_ += n;
    return true;
  }
  std::size_t Position() const { return pos_; }
  bool Align4() { return Skip((4 - pos_ % 4) % 4); }

  // A zero-terminated UTF-16 string, or an ordinal (0xFFFF and a word).
  bool StringOrOrdinal(std::u16string* text) {
    std::uint16_t c;
    if (!U16(&c)) return false;
    if (c == 0xFFFF) return Skip(2);
    while (c != 0) {
      if (text) text->push_back(static_cast<char16_t>(c));
      if (!U16(&c)) return false;
    }
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

void Put16(std::uint8_t*& p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p += 2;
}

void Put32(std::uint8_t*& p, std::uint32_t v) {
  Put16(p, static_cast<std::uint16_t>(v));
  Put16(p, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

namespace {

bool IsExtended(const std::uint8_t* data, std::size_t size) {
  return size >= 4 && (data[2] | data[3] << 8) == 0xFFFF && (data[0] | data[1] << 8) == 1;
}

// The header up to the end of the face name; `items` the control count.
bool ReadHeader(Reader& r, bool extended, DialogHeader* header, std::uint16_t* items) {
  DialogHeader h;
  std::uint16_t version, signature;
  if (extended) {
    std::uint32_t helpId;
    if (!r.U16(&version) || !r.U16(&signature) || !r.U32(&helpId) || !r.U32(&h.exStyle) || !r.U32(&h.style)) {
      return false;
    }
  } else if (!r.U32(&h.style) || !r.U32(&h.exStyle)) {
    return false;
  }
  if (!r.U16(items) || !r.I16(&h.x) || !r.I16(&h.y) || !r.I16(&h.cx) || !r.I16(&h.cy)) return false;
  if (!r.StringOrOrdinal(nullptr) || !r.StringOrOrdinal(nullptr) || !r.StringOrOrdinal(nullptr)) return false;
  h.hasFont = (h.style & kDsSetFont) != 0;
  if (h.hasFont) {
    // Extended templates carry weight, italic and character set (4 bytes)
    // between the point size and the face.
    if (!r.U16(&h.pointSize) || (extended && !r.Skip(4)) || !r.StringOrOrdinal(&h.face)) return false;
  }
  *header = std::move(h);
  return true;
}

}  // namespace

bool ReadDialogHeader(const std::uint8_t* data, std::size_t size, DialogHeader* header) {
  if (data == nullptr || header == nullptr || size < 4) return false;
  Reader r(data, size);
  std::uint16_t items;
  return ReadHeader(r, IsExtended(data, size), header, &items);
}

std::vector<ItemHelpId> ReadItemHelpIds(const std::uint8_t* data, std::size_t size) {
  std::vector<ItemHelpId> ids;
  if (data == nullptr || !IsExtended(data, size)) return ids;
  Reader r(data, size);
  DialogHeader h;
  std::uint16_t items;
  if (!ReadHeader(r, true, &h, &items)) return ids;
  for (std::uint16_t i = 0; i < items; ++i) {
    // DLGITEMTEMPLATEEX, on a 4-byte boundary: help id, extended style,
    // style, x, y, cx, cy, id, class, title, extra byte count and bytes.
    ItemHelpId item;
    std::uint32_t skip32;
    std::uint16_t extra;
    if (!r.Align4() || !r.U32(&item.helpId) || !r.U32(&skip32) || !r.U32(&skip32) || !r.Skip(8) ||
        !r.U32(&item.id) || !r.StringOrOrdinal(nullptr) || !r.StringOrOrdinal(nullptr) || !r.U16(&extra) ||
        !r.Skip(extra)) {
      break;
    }
    ids.push_back(item);
  }
  return ids;
}

std::size_t FitTemplateSize(std::size_t faceLength) { return (26 + 2 * (faceLength + 1) + 3) / 4 * 4; }

std::size_t WriteFitTemplate(const DialogHeader& header, std::int16_t cx, std::int16_t cy, std::uint8_t* out,
                             std::size_t capacity) {
  const std::size_t size = FitTemplateSize(header.face.size());
  if (out == nullptr || capacity < kFitTemplateMinimum || capacity < size) return 0;
  std::memset(out, 0, capacity);
  std::uint8_t* p = out;
  Put32(p, header.style);
  Put32(p, header.exStyle);
  Put16(p, 0);  // no controls
  Put16(p, static_cast<std::uint16_t>(header.x));
  Put16(p, static_cast<std::uint16_t>(header.y));
  Put16(p, static_cast<std::uint16_t>(cx));
  Put16(p, static_cast<std::uint16_t>(cy));
  Put16(p, 0);  // menu
  Put16(p, 0);  // class
  Put16(p, 0);  // title
  Put16(p, header.pointSize);
  for (char16_t c : header.face) Put16(p, static_cast<std::uint16_t>(c));
  Put16(p, 0);
  return size;
}

}  // namespace driverui::core
