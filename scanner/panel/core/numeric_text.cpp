// The numeric edit's window-free rules: conversions, keystrokes, text check.
#include "scanner/panel/core/numeric_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "scanner/panel/core/panel_menu_rules.h"

namespace panel {
namespace {

// Per type code 1..7: integer digits, decimals.
constexpr int kDigits[8][2] = {{6, 0}, {6, 0}, {5, 0}, {6, 3}, {6, 4}, {7, 0}, {5, 0}, {3, 0}};

constexpr std::size_t kTextLimit = 99;

// Keeps the low bits that fit the type, going through unsigned: 300 as an 8-bit value gives 44,
// 65535 as a signed 16-bit value gives -1. Unknown types are treated as signed 32-bit.
std::int64_t Narrow(std::int32_t type, std::int64_t v) {
  const auto bits = static_cast<std::uint64_t>(v);
  switch (type) {
    case kNumInt16: return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
    case kNumUInt32: return static_cast<std::uint32_t>(bits);
    case kNumUInt16: return static_cast<std::uint16_t>(bits);
    case kNumUInt8: return static_cast<std::uint8_t>(bits);
    default: return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
  }
}

// Drops the fraction towards zero. NaN and values near or past the 64-bit limits are caught first,
// since casting them would be undefined.
std::int64_t Truncate(double v) {
  if (!(v == v)) return 0;
  if (v >= 9.2e18) return INT64_MAX;
  if (v <= -9.2e18) return INT64_MIN;
  return static_cast<std::int64_t>(v);
}

template <typename... Args>
std::string Format(const char* format, Args... args) {
  // A first pass only measures, so the buffer always fits the text and its terminating zero. An
  // error or an empty result gives an empty string.
  const int n = std::snprintf(nullptr, 0, format, args...);
  if (n <= 0) return std::string();
  std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
  std::snprintf(buffer.data(), buffer.size(), format, args...);
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

// Digits before the point, without a leading minus: "-12.5" gives 2.
int IntegerPartLength(const std::string& text) {
  const std::size_t point = text.find('.');
  const int length = static_cast<int>(point == std::string::npos ? text.size() : point);
  return length - (!text.empty() && text[0] == '-' ? 1 : 0);
}

// Brings both ends into the text and into order, so that they can serve as string positions.
void ClampSelection(EditText* edit) {
  const int size = static_cast<int>(edit->text.size());
  edit->start = std::min(std::max(edit->start, 0), size);
  edit->end = std::min(std::max(edit->end, 0), size);
  if (edit->start > edit->end) std::swap(edit->start, edit->end);
}

int Sign(const NumericValue& v) {
  const double d = AsDouble(v);
  return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

// Handles a digit by where the selection lies: behind the point, across it, or in the integer
// part. False means the key is refused and the text stays as it was.
bool TypeFloatDigit(EditText* edit, char c, std::int32_t type) {
  const std::string& text = edit->text;
  if (edit->start == 1 && text == "0" && c == '0') return false;
  const std::size_t point = text.find('.');
  const auto at = static_cast<std::size_t>(edit->start);
  if (point != std::string::npos && at > point) {
    ReplaceSelection(edit, std::string(1, c));
    // The digit went in behind the point, so its position still holds. With three decimals, 9
    // typed at position 2 of "1.234" gives "1.9234", cut to "1.923".
    const std::size_t limit = point + 1 + static_cast<std::size_t>(Decimals(type));
    if (edit->text.size() > limit) edit->text.resize(limit);
    ClampSelection(edit);
    return true;
  }
  // The typed digit replaces the point, which joins both parts and may make the integer part too
  // long. CheckEditText then sets a new point: with six digits, "1234.567" becomes "12349567" and
  // then "123495.7".
  if (point != std::string::npos && at <= point && static_cast<std::size_t>(edit->end) > point) {
    ReplaceSelection(edit, std::string(1, c));
    CheckEditText(edit, type);
    return true;
  }
  const bool negative = !text.empty() && text[0] == '-';
  // Only a bare caret can lengthen the text, so a selection skips these checks. No digit may go in
  // front of the minus.
  if (edit->start == edit->end &&
      (IntegerPartLength(text) >= IntegerDigits(type) || (edit->start == 0 && negative)))
    return false;
  ReplaceSelection(edit, std::string(1, c));
  return true;
}

bool TypeIntegerDigit(EditText* edit, char c, std::int32_t type, const NumericValue& minimum,
                      const NumericValue& maximum) {
  const std::string& text = edit->text;
  const bool negative = !text.empty() && text[0] == '-';
  // When both limits have the same sign, as in 1 to 99, zero is out of range and no leading 0 is
  // accepted.
  if (edit->start == 0 && c == '0' && Sign(minimum) != 0 && Sign(minimum) == Sign(maximum)) return false;
  if (edit->start == 1 && c == '0' && text == "0") return false;
  const int full = IntegerDigits(type) + (negative ? 1 : 0);
  // A full text takes a digit only in place of a selection. Selecting just the minus does not
  // count, as replacing it would leave one digit too many.
  if (static_cast<int>(text.size()) >= full &&
      (edit->start == edit->end || (edit->start == 0 && negative && edit->end - edit->start < 2)))
    return false;
  ReplaceSelection(edit, std::string(1, c));
  return true;
}

}  // namespace

NumericValue MakeInteger(std::int32_t type, std::int64_t value) {
  NumericValue v;
  v.type = type;
  if (IsFloatType(type))
    v.real = type == kNumFloat32 ? static_cast<double>(static_cast<float>(value)) : static_cast<double>(value);
  else
    v.integer = Narrow(type, value);
  return v;
}

// Float types keep the value, rounded to float precision for kNumFloat32. Integer types drop the
// fraction and are then narrowed, so -2.7 becomes -2.
NumericValue MakeReal(std::int32_t type, double value) {
  NumericValue v;
  v.type = type;
  if (IsFloatType(type))
    v.real = type == kNumFloat32 ? static_cast<double>(static_cast<float>(value)) : value;
  else
    v.integer = Narrow(type, Truncate(value));
  return v;
}

bool IsKnownType(std::int32_t type) { return type >= kNumInt32 && type <= kNumUInt8; }
bool IsFloatType(std::int32_t type) { return type == kNumFloat32 || type == kNumFloat64; }
bool IsUnsignedType(std::int32_t type) { return type >= kNumUInt32 && type <= kNumUInt8; }
// Unknown types use row 0 of the table: six digits and no decimals.
int IntegerDigits(std::int32_t type) { return kDigits[IsKnownType(type) ? type : 0][0]; }
int Decimals(std::int32_t type) { return kDigits[IsKnownType(type) ? type : 0][1]; }

NumericValue ConvertValue(const NumericValue& value, std::int32_t type) {
  return IsFloatType(value.type) ? MakeReal(type, value.real) : MakeInteger(type, value.integer);
}

double AsDouble(const NumericValue& value) {
  return IsFloatType(value.type) ? value.real : static_cast<double>(value.integer);
}

// Compares in a's type, so the order of arguments matters: integer 2 against real 2.7 gives 0,
// while real 2.7 against integer 2 gives 1.
int CompareValues(const NumericValue& a, const NumericValue& b) {
  const NumericValue other = ConvertValue(b, a.type);
  if (IsFloatType(a.type)) return a.real < other.real ? -1 : (a.real > other.real ? 1 : 0);
  return a.integer < other.integer ? -1 : (a.integer > other.integer ? 1 : 0);
}

std::string FormatValue(const NumericValue& value) {
  const int digits = IntegerDigits(value.type), decimals = Decimals(value.type);
  if (!IsFloatType(value.type))
    return Format("%lld", static_cast<long long>(value.integer)).substr(0, static_cast<std::size_t>(digits));
  // The width only pads on the left, and the blanks are stripped again below.
  const int width = digits + 2 + (value.type == kNumFloat64 ? decimals : 0);
  std::string text = Format("%*.*f", width, decimals, value.real);
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// Filters out characters the type does not allow, then limits the integer digits and decimals. The
// passes repeat until the integer part fits.
std::string NormaliseText(const std::string& text, std::int32_t type) {
  std::string in = text.substr(0, kTextLimit);
  const bool isFloat = IsFloatType(type), isUnsigned = IsUnsignedType(type);
  for (;;) {
    std::string out;
    bool point = false;
    for (std::size_t i = 0; i < in.size(); ++i) {
      const char c = in[i];
      if (c >= '0' && c <= '9') {
        out += c;
      } else if (c == '-' && i == 0 && !isUnsigned) {
        out += c;
      } else if (c == '.' && isFloat && !point) {
        out += c;
        point = true;
      }
    }
    const int negative = !out.empty() && out[0] == '-' ? 1 : 0;
    if (IntegerPartLength(out) > IntegerDigits(type)) {
      // The point overwrites the first digit too many. A float type keeps it, so with six digits
      // "12345678" becomes "123456.8". An integer type drops it in the next pass, and each round
      // shortens the text by one until it fits.
      out[static_cast<std::size_t>(IntegerDigits(type) + negative)] = '.';
      in = out;
      continue;
    }
    const std::size_t at = out.find('.');
    // Extra decimals are cut, not rounded.
    if (at != std::string::npos && out.size() - at - 1 > static_cast<std::size_t>(Decimals(type)))
      out.resize(at + 1 + static_cast<std::size_t>(Decimals(type)));
    return out;
  }
}

// Reads the text by the rules of `type`, then converts to `as`: "2.75" read as a float and wanted
// as an integer gives 2. Empty text fails and leaves `out` untouched, while a lone minus counts as
// 0.
bool ParseValue(const std::string& text, std::int32_t type, std::int32_t as, NumericValue* out) {
  std::string t = text.substr(0, kTextLimit);
  if (t.empty()) return false;
  if (t == "-") t = "0";
  const NumericValue read = IsFloatType(type) ? MakeReal(type, std::strtod(t.c_str(), nullptr))
                                              : MakeInteger(type, std::strtoll(t.c_str(), nullptr, 10));
  *out = ConvertValue(read, as);
  return true;
}

void ReplaceSelection(EditText* edit, const std::string& replacement) {
  ClampSelection(edit);
  edit->text.replace(static_cast<std::size_t>(edit->start), static_cast<std::size_t>(edit->end - edit->start),
                     replacement);
  // Leaves a bare caret behind the inserted text.
  edit->start = edit->end = edit->start + static_cast<int>(replacement.size());
}

// Returns true only when the text had to change. Otherwise the text stays and the selection is
// merely clamped.
bool CheckEditText(EditText* edit, std::int32_t type) {
  ClampSelection(edit);
  std::string normal = NormaliseText(edit->text, type);
  if (normal == edit->text) return false;
  // A bare caret moves on by one and a selection collapses to its start. The new text may be
  // shorter, hence the second clamp.
  const int caret = edit->start + (edit->start == edit->end ? 1 : 0);
  edit->text = std::move(normal);
  edit->start = edit->end = caret;
  ClampSelection(edit);
  return true;
}

bool TypeCharacter(EditText* edit, char c, std::int32_t type, const NumericValue& minimum,
                   const NumericValue& maximum) {
  ClampSelection(edit);
  const bool hasMinus = edit->text.find('-') != std::string::npos;
  if (c == '-') {
    if (IsUnsignedType(type) || edit->start != 0) return false;
    // An existing minus may only be typed over, so the selection must reach past position 0.
    if (hasMinus && edit->end == 0) return false;
    ReplaceSelection(edit, "-");
    return true;
  }
  if (c >= '0' && c <= '9')
    return IsFloatType(type) ? TypeFloatDigit(edit, c, type) : TypeIntegerDigit(edit, c, type, minimum, maximum);
  if (c == '.' && IsFloatType(type)) {
    // A second point is sorted out by CheckEditText, which keeps the first one: a point typed
    // after the 1 of "12.5" gives "1.2.5" and then "1.25".
    ReplaceSelection(edit, ".");
    CheckEditText(edit, type);
    return true;
  }
  return false;
}

bool WithinRange(const NumericValue& value, const NumericValue& minimum, const NumericValue& maximum) {
  if (value.type == kNumFloat64) {
    const double low = ConvertValue(minimum, value.type).real, high = ConvertValue(maximum, value.type).real;
    // The upper limit has a small tolerance, so 10.000005 still passes a maximum of 10. The lower
    // limit is exact.
    return value.real >= low && value.real <= high + 0.00001;
  }
  return CompareValues(value, minimum) >= 0 && CompareValues(value, maximum) <= 0;
}

// The minimum's type chooses the format, and the maximum is converted to match it.
std::string RangeMessage(const std::string& translated, const NumericValue& minimum, const NumericValue& maximum) {
  if (IsFloatType(minimum.type))
    return Format(CheckedFormat(translated, kFloatRangeFormat).c_str(), minimum.real, AsDouble(maximum));
  const auto low = static_cast<int>(Narrow(kNumInt32, minimum.integer));
  const auto high = static_cast<int>(Narrow(kNumInt32, ConvertValue(maximum, minimum.type).integer));
  return Format(CheckedFormat(translated, kIntegerRangeFormat).c_str(), low, high);
}

}  // namespace panel
