// The operation-code dispatcher: one table row per code gives the packed
// parameter record's fields, which addresses the code needs, the operation
// and where its result goes. Records hold pointer-wide addresses, so their
// sizes are those of the 32-bit target there and larger in 64-bit builds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/image_process_info.h"

namespace pix {

// Fields of a parameter record, in order, with no gaps.
enum class Field : std::uint8_t {
  kU8,          // value byte
  kU32,         // value, 32-bit (also values the operation writes through their address)
  kF32,         // value float
  kAddr,        // address passed on (pointer-wide)
  kReserved32,  // not read
  kResult8,     // the operation's result byte
  kResult32,    // its 32-bit result (a result byte widened with zeros)
  kResultAddr,  // its result address (pointer-wide)
  kResultRect,  // its ImageRect result (16 bytes)
};

std::size_t FieldBytes(Field f);

// Addresses a code needs when one of the four is null.
enum class Needs : std::uint8_t { kRecord, kRecordInfo, kRecordInfoSource, kAll };

// What the operation gives back for its result field.
struct Outcome {
  std::int64_t value = 0;
  void* address = nullptr;
  ImageRect rect{};
  static Outcome Of(std::int64_t v) {
    Outcome o;
    o.value = v;
    return o;
  }
};

class DispatchCall;
using Operation = Outcome (*)(const DispatchCall& call);

constexpr int kMaxFields = 8;

struct CodeRow {
  std::uint16_t code;
  bool extendedOnly;  // DoIPSpecificEx alone knows it
  Needs needs;
  Operation run;
  std::uint8_t fieldCount;
  Field fields[kMaxFields];
};

// One call as an operation sees it: the dispatcher's arguments and the
// record's fields by index (read with memcpy: fields sit at any offset).
class DispatchCall {
 public:
  DispatchCall(std::uint8_t* src, std::uint8_t* dst, ImageProcessInfo* info, ImageProcessInfoEx* infoEx,
               std::uint8_t* record, const CodeRow& row);

  std::uint8_t* src() const { return src_; }
  std::uint8_t* dst() const { return dst_; }
  ImageProcessInfo& info() const { return *info_; }
  ImageProcessInfoEx* infoEx() const { return infoEx_; }  // null through DoIPSpecific

  std::uint8_t U8(int field) const { return *At(field); }
  std::uint32_t U32(int field) const;
  float F32(int field) const;
  template <typename T>
  T* Addr(int field) const {
    void* p = nullptr;
    CopyOut(field, &p, sizeof p);
    return static_cast<T*>(p);
  }
  void PutU32(int field, std::uint32_t v) const { CopyIn(field, &v, sizeof v); }
  std::uint8_t* At(int field) const { return record_ + offsets_[field]; }

  // Stores an outcome in the row's result field, if it has one.
  void StoreResult(const Outcome& outcome) const;

 private:
  void CopyOut(int field, void* to, std::size_t n) const;
  void CopyIn(int field, const void* from, std::size_t n) const;

  std::uint8_t* src_;
  std::uint8_t* dst_;
  ImageProcessInfo* info_;
  ImageProcessInfoEx* infoEx_;
  std::uint8_t* record_;
  const CodeRow& row_;
  std::size_t offsets_[kMaxFields];
};

// The code table (dispatch_tables.cpp).
const CodeRow* CodeRows();
std::size_t CodeRowCount();
// The row of a code for either export; null when unknown there.
const CodeRow* FindCode(std::uint16_t code, bool extended);
// The record size of a row in this build.
std::size_t RecordSize(const CodeRow& row);

// DoIPSpecific (not extended, infoEx null) and DoIPSpecificEx (extended,
// info = &infoEx->info or null): 0 once run or for code 0, 11 a needed
// address null, 13 an unknown code or a size other than the code's.
std::int32_t DispatchOperation(std::uint8_t* src, std::uint8_t* dst, ImageProcessInfo* info, ImageProcessInfoEx* infoEx,
                               bool extended, std::uint16_t code, std::uint16_t size, void* record);

}  // namespace pix
