// The numeric edit's window-free rules: typed values and their conversions,
// keystroke acceptance, the text check, formatting and the range test.
#pragma once

#include <cstdint>
#include <string>

namespace panel {

enum NumericType : std::int32_t {
  kNumInt32 = 1,
  kNumInt16 = 2,
  kNumFloat32 = 3,
  kNumFloat64 = 4,
  kNumUInt32 = 5,
  kNumUInt16 = 6,
  kNumUInt8 = 7,
};

// One number of a type; integers live in `integer`, floats in `real`.
struct NumericValue {
  std::int32_t type = kNumInt32;
  std::int64_t integer = 0;
  double real = 0.0;
};

NumericValue MakeInteger(std::int32_t type, std::int64_t value);
NumericValue MakeReal(std::int32_t type, double value);
bool IsKnownType(std::int32_t type);
bool IsFloatType(std::int32_t type);
bool IsUnsignedType(std::int32_t type);
// Digits before and after the point; an unknown type counts as signed 32-bit.
int IntegerDigits(std::int32_t type);
int Decimals(std::int32_t type);

// Integer to float by value, float to integer by truncation (saturated at
// the 64-bit range first), narrowing by keeping the low bits.
NumericValue ConvertValue(const NumericValue& value, std::int32_t type);
double AsDouble(const NumericValue& value);
// -1, 0, 1 comparing `a` with `b` converted into a's type.
int CompareValues(const NumericValue& a, const NumericValue& b);

// The text an edit of `type` shows for `value` (already of that type).
std::string FormatValue(const NumericValue& value);

// The text check: the text of any origin brought to a well-formed number.
std::string NormaliseText(const std::string& text, std::int32_t type);

// The text "-" reads as 0; an empty text reads nothing (false). The text is
// cut to 99 characters and parsed by the type, then converted to `as`.
bool ParseValue(const std::string& text, std::int32_t type, std::int32_t as, NumericValue* out);

// An edit's text and selection [start, end); the caret is at `end`.
struct EditText {
  std::string text;
  int start = 0;
  int end = 0;
};

// What a printable character typed into the edit leaves; false when it is
// dropped (the state is then unchanged). `minimum` and `maximum` are the
// edit's bounds (a leading 0 is refused when both have the same sign).
bool TypeCharacter(EditText* edit, char c, std::int32_t type, const NumericValue& minimum,
                   const NumericValue& maximum);

// The text check after default processing, a deletion or a paste: true when
// the text changed (the caret then goes to the old selection start, one
// further when nothing was selected).
bool CheckEditText(EditText* edit, std::int32_t type);

// `replacement` put in place of the selection, as a paste or deletion does,
// caret behind it.
void ReplaceSelection(EditText* edit, const std::string& replacement);

// Within [minimum, maximum] in the value's type; a 64-bit float may exceed
// the maximum by up to 0.00001 (computed maxima carry more decimals than the
// edit shows).
bool WithinRange(const NumericValue& value, const NumericValue& minimum, const NumericValue& maximum);

// "A value between ... is required!" for the bounds, through a translated
// format that is used only when its conversions match the original's.
constexpr const char* kIntegerRangeFormat = "A value between %d and %d is required!";
constexpr const char* kFloatRangeFormat = "A value between %.4f and %.4f is required!";
std::string RangeMessage(const std::string& translated, const NumericValue& minimum, const NumericValue& maximum);

}  // namespace panel
