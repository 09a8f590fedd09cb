// The device-removal library's matching over ids, values and INF bytes.
#include "setup/core/purge_match.h"

#include <algorithm>

#include "setup/core/paths.h"

namespace qsetup {
namespace {

// Maps ASCII letters only and leaves every other byte as it is, so the result does not depend on
// the locale, as that of toupper can.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool IsBlankText(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

bool HardwareIdListHas(std::string_view multiSz, std::string_view id) {
  if (IsBlankText(id)) return false;
  std::string_view rest = multiSz;
  while (!rest.empty()) {
    // When no zero byte is left, find gives npos and min turns that into the remaining size, so a
    // last id without its terminator is still compared.
    const std::size_t end = std::min(rest.find('\0'), rest.size());
    if (end == 0) return false;  // the empty string ends the list
    if (EqualNoCase(rest.substr(0, end), id)) return true;
    // Skips the id and its zero byte; remove_prefix past the end is undefined, hence the min. With
    // the five bytes AB, zero, CD the first round drops 3, the second drops 2 instead of 3, and
    // the loop ends.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return false;
}

std::string_view ValueText(std::string_view bytes) {
  return bytes.substr(0, bytes.find('\0'));
}

bool UpperCaseValueContains(std::string_view value, std::string_view text) {
  if (IsBlankText(text)) return false;
  std::string upper(ValueText(value));
  std::transform(upper.begin(), upper.end(), upper.begin(), Upper);
  return upper.find(text) != std::string::npos;
}

std::vector<std::string> SplitCommaList(std::string_view texts) {
  std::vector<std::string> pieces;
  std::size_t count = 0;
  for (;;) {
    ++count;
    const std::size_t comma = texts.find(',');
    // Blank pieces count towards the limit too, because the counter rises before the blank test.
    // In round 50 the whole rest is taken, commas included.
    const bool last = comma == std::string_view::npos || count == kMaxCommaPieces;
    const std::string_view piece = last ? texts : texts.substr(0, comma);
    // Pieces are stored untrimmed: "a, b" gives "a" and " b", and that space then has to be found
    // in the INF as well.
    if (!IsBlankText(piece)) pieces.emplace_back(piece);
    if (last) break;
    texts.remove_prefix(comma + 1);
  }
  return pieces;
}

bool InfContentMatches(std::string_view content, const std::vector<std::string>& texts) {
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
    return !IsBlankText(text) && content.find(text) != std::string_view::npos;
  });
}

}  // namespace qsetup
