// The device-removal library's matching: hardware-id lists, upper-cased
// registry values, comma-separated text lists and INF file contents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qsetup {

// A match text that is empty or holds only spaces and tabs would match
// everything (every INF, every device key): such a text matches nothing.
bool IsBlankText(std::string_view text);

// True when one id of a hardware-id property (zero-ended strings ended by an
// empty one) equals `id` whole, ignoring ASCII case (a blank `id` equals none). The list may arrive
// without its terminators: it ends at the buffer's end all the same.
bool HardwareIdListHas(std::string_view multiSz, std::string_view id);

// A registry value read for matching, as text: up to its first zero byte or
// the end of the bytes read, whichever comes first (a value stored without
// its terminator ends within its buffer).
std::string_view ValueText(std::string_view bytes);

// True when `text` occurs in the value's text converted to upper case. The
// comparison itself is exact, so a text with lower-case letters never
// matches a value that has letters at those places.
bool UpperCaseValueContains(std::string_view value, std::string_view text);

// The most pieces a comma-separated text list is split into; the last piece
// holds the rest of the text, commas included.
constexpr std::size_t kMaxCommaPieces = 50;

// The pieces of `texts` split at commas (at most kMaxCommaPieces), empty and
// blank pieces left out.
std::vector<std::string> SplitCommaList(std::string_view texts);

// INF files larger than this are not read; they match nothing.
constexpr std::uint64_t kMaxInfBytes = std::uint64_t{64} << 20;

// True when the file's bytes contain one of the texts, exactly (case
// counts); blank texts are passed over.
bool InfContentMatches(std::string_view content, const std::vector<std::string>& texts);

}  // namespace qsetup
