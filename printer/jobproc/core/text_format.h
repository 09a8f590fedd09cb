// One line of a TEXT job: tabs expanded, carriage returns, line and form
// feeds obeyed, long lines wrapped, double-byte characters kept whole.
#pragma once

#include <cstdint>

namespace jobproc {

// The line state, kept across the calls for one copy.
namespace line {
constexpr std::uint32_t kSwallowLf = 0x001;    // a CR was just translated: a LF right after it is swallowed
constexpr std::uint32_t kTabPending = 0x002;   // a tab's remaining spaces start the next line
constexpr std::uint32_t kCutDbcs = 0x008;      // a double-byte character is cut by the end of the input
constexpr std::uint32_t kFormFeed = 0x010;
constexpr std::uint32_t kLineFeed = 0x020;     // next line
constexpr std::uint32_t kReturn = 0x040;       // back to column 0
constexpr std::uint32_t kLfReturns = 0x080;    // a LF also returns the carriage
constexpr std::uint32_t kCrFeeds = 0x100;      // a CR also feeds a line
constexpr std::uint32_t kStart = kLfReturns | kCrFeeds;
}  // namespace line

// Lead bytes of a double-byte code page.
struct LeadBytes {
  bool lead[256] = {};
};

// The lead bytes of code pages 932, 936, 949 and 950 (none for others):
// what IsDBCSLeadByteEx answers for them.
LeadBytes LeadBytesForCodePage(std::uint32_t code_page);

// Formats bytes from `pos` (up to `end`) into `line` after the `*count`
// bytes already there, with `room` cells on the line and tab stops every
// `tab` (at least 1) cells, shifted by the phase `*phase` that keeps a
// wrapped line's stops in step. Returns the input position after the line
// ends (flags say why), or null when the input ran out in the middle of a
// line (*count then holds what the line has so far). A double-byte character
// whose trail byte lies beyond `end` sets kCutDbcs and returns the position
// of its lead byte. `line` must hold room + 1 bytes.
const std::uint8_t* FormatTextLine(const std::uint8_t* pos, const std::uint8_t* end, std::uint8_t* line,
                                   std::uint32_t room, std::uint32_t tab, const LeadBytes& lead,
                                   std::uint32_t* count, std::uint32_t* phase, std::uint32_t* flags);

}  // namespace jobproc
