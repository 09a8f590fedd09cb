// The dispatcher's mechanism: address and size checks, field offsets of
// the build, the call and the result stored back into the record.
#include "scanner/imaging/core/dispatch/dispatcher.h"

#include <cstring>

namespace pix {

// Runs an operation code against its packed parameter record. DispatchOperation finds the code's
// row, checks the addresses and then the size, and wraps the arguments in a DispatchCall whose
// offsets let the operation read its fields; StoreResult then writes the outcome into the same
// record. RecordSize and the offsets both add up FieldBytes, so a width changed here moves the
// size check and the layout together.
std::size_t FieldBytes(Field f) {
  switch (f) {
    case Field::kU8:
    case Field::kResult8:
      return 1;
    case Field::kAddr:
    case Field::kResultAddr:
      return sizeof(void*);
    case Field::kResultRect:
      return sizeof(ImageRect);
    default:
      return 4;
  }
}

std::size_t RecordSize(const CodeRow& row) {
  std::size_t n = 0;
  for (int i = 0; i < row.fieldCount; ++i) n += FieldBytes(row.fields[i]);
  return n;
}

// The first matching row wins. An extended-only row is passed over for the plain export, which
// makes its code look the same as an unknown one.
const CodeRow* FindCode(std::uint16_t code, bool extended) {
  const CodeRow* rows = CodeRows();
  for (std::size_t i = 0; i < CodeRowCount(); ++i)
    if (rows[i].code == code && (extended || !rows[i].extendedOnly)) return &rows[i];
  return nullptr;
}

DispatchCall::DispatchCall(std::uint8_t* src, std::uint8_t* dst, ImageProcessInfo* info, ImageProcessInfoEx* infoEx,
                           std::uint8_t* record, const CodeRow& row)
    : src_(src), dst_(dst), info_(info), infoEx_(infoEx), record_(record), row_(row), offsets_{} {
  std::size_t at = 0;
  for (int i = 0; i < row.fieldCount; ++i) {
    // Fields are packed, so two kU8 before a kAddr put the address at offset 2, where only a byte
    // copy reads it properly.
    offsets_[i] = at;
    at += FieldBytes(row.fields[i]);
  }
}

std::uint32_t DispatchCall::U32(int field) const {
  std::uint32_t v = 0;
  CopyOut(field, &v, sizeof v);
  return v;
}

float DispatchCall::F32(int field) const {
  float v = 0;
  CopyOut(field, &v, sizeof v);
  return v;
}

void DispatchCall::CopyOut(int field, void* to, std::size_t n) const { std::memcpy(to, At(field), n); }
void DispatchCall::CopyIn(int field, const void* from, std::size_t n) const { std::memcpy(At(field), from, n); }

void DispatchCall::StoreResult(const Outcome& o) const {
  for (int i = 0; i < row_.fieldCount; ++i) {
    switch (row_.fields[i]) {
      case Field::kResult8: {
        // Keeps the low byte only: an outcome of -1 is stored as 0xFF.
        const auto b = static_cast<std::uint8_t>(o.value);
        CopyIn(i, &b, 1);
        return;
      }
      case Field::kResult32: {
        const auto v = static_cast<std::uint32_t>(o.value);
        CopyIn(i, &v, 4);
        return;
      }
      case Field::kResultAddr:
        CopyIn(i, &o.address, sizeof o.address);
        return;
      case Field::kResultRect:
        CopyIn(i, &o.rect, sizeof o.rect);
        return;
      default:
        break;
    }
  }
}

namespace {

bool Provided(Needs needs, const void* src, const void* dst, const void* info, const void* record) {
  switch (needs) {
    case Needs::kRecord:
      return record != nullptr;
    case Needs::kRecordInfo:
      return record != nullptr && info != nullptr;
    case Needs::kRecordInfoSource:
      return record != nullptr && info != nullptr && src != nullptr;
    default:
      return record != nullptr && info != nullptr && src != nullptr && dst != nullptr;
  }
}

}  // namespace

std::int32_t DispatchOperation(std::uint8_t* src, std::uint8_t* dst, ImageProcessInfo* info, ImageProcessInfoEx* infoEx,
                               bool extended, std::uint16_t code, std::uint16_t size, void* record) {
  // Code 0 succeeds before the record or its size is looked at, so null addresses pass here.
  if (code == 0) return pixrec::IPR_OK;
  const CodeRow* row = FindCode(code, extended);
  // An unknown code is held to kAll: with a null dst it answers IPR_NULL_POINTER, and
  // IPR_BAD_PARAM only when all four addresses are there.
  if (!Provided(row != nullptr ? row->needs : Needs::kAll, src, dst, info, record)) return pixrec::IPR_NULL_POINTER;
  if (row == nullptr || size != RecordSize(*row)) return pixrec::IPR_BAD_PARAM;
  // For a kRecord row info may still be null here, so its operation must not call info().
  const DispatchCall call(src, dst, info, infoEx, static_cast<std::uint8_t*>(record), *row);
  call.StoreResult(row->run(call));
  // This only says that the operation ran; its own status is in the record's result field.
  return pixrec::IPR_OK;
}

}  // namespace pix
