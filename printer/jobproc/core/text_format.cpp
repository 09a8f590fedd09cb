// FormatTextLine: one line of text into the line buffer.
#include "printer/jobproc/core/text_format.h"

#include <cstring>

namespace jobproc {
namespace {

// Turns raw input bytes into one output line per call. The loop works on a local LineState and
// goes on until a branch sets `result`, which ends the line; the flags then tell the caller how to
// move. Count, phase and flags are stored back even when the input runs out, so the caller must
// hand the same three values to the next call.
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLf = 10;
constexpr std::uint8_t kFf = 12;
constexpr std::uint8_t kCr = 13;

struct LineState {
  std::uint8_t* line;
  std::uint32_t room;
  std::uint32_t tab;
  std::uint32_t count;
  // Column of the line's first tab stop, modulo `tab`; with a tab of 8, phase 0 puts the stops at
  // 8, 16 and so on.
  std::uint32_t phase;
  std::uint32_t flags;

  void Spaces(std::uint32_t n) {
    std::memset(line + count, ' ', n);
    count += n;
  }
  // The line is full: the next one continues it at column 0, its tab stops
  // in step with this one's.
  const std::uint8_t* Wrap(const std::uint8_t* pos) {
    // With room 10, tab 8 and phase 0 this gives (0 + 8 - 2) % 8 = 6: column 16 of the unwrapped
    // text is column 6 of the next line.
    phase = (phase + tab - room % tab) % tab;
    flags |= line::kLineFeed | line::kReturn;
    return pos;
  }
};

}  // namespace

const std::uint8_t* FormatTextLine(const std::uint8_t* pos, const std::uint8_t* end, std::uint8_t* line,
                                   std::uint32_t room, std::uint32_t tab, const LeadBytes& lead,
                                   std::uint32_t* count, std::uint32_t* phase, std::uint32_t* flags) {
  LineState s{line, room, tab == 0 ? 1 : tab, *count, *phase, *flags};
  const std::uint32_t start_phase = s.phase;
  const std::uint8_t* result = nullptr;
  if (s.flags & line::kTabPending) {
    if (s.phase != 0 && s.phase >= room) {
      s.count = 0;
      s.Spaces(room);
      s.flags |= line::kLineFeed | line::kReturn;
      result = pos;
    } else {
      // Nothing is pending once the tab's spaces ran out with the line.
      s.flags &= ~line::kTabPending;
      if (s.phase != 0) {
        s.count = 0;
        s.Spaces(s.phase);
      }
    }
  }
  while (result == nullptr && pos < end) {
    const std::uint8_t c = *pos;
    if (c == kLf) {
      ++pos;
      if (s.flags & line::kSwallowLf) {
        s.flags &= ~line::kSwallowLf;
        continue;
      }
      if (s.flags & line::kLfReturns) {
        s.phase = 0;
        s.flags |= line::kLineFeed | line::kReturn;
      } else {
        s.flags |= line::kLineFeed;
      }
      result = pos;
    } else if (c == kFf) {
      s.phase = 0;
      s.flags = (s.flags & ~line::kSwallowLf) | line::kFormFeed;
      result = pos + 1;
    } else if (c == kCr) {
      s.phase = 0;
      s.flags |= (s.flags & line::kCrFeeds) ? line::kSwallowLf | line::kLineFeed | line::kReturn : line::kReturn;
      result = pos + 1;
    } else {
      s.flags &= ~line::kSwallowLf;
      // Tested only after LF, FF and CR, so a line filled exactly and then ended by one of them
      // does not wrap first.
      if (s.count >= room) {
        result = s.Wrap(pos);
      } else if (c == kTab) {
        ++pos;
        // At count 9 with room 10, tab 8 and phase 0, n is 8 - 17 % 8 = 7: one space fits here,
        // and Wrap leaves phase 6 for the rest.
        const std::uint32_t n = s.tab - (s.count + s.tab - start_phase) % s.tab;
        if (n >= room - s.count) {
          s.Spaces(room - s.count);
          s.flags |= line::kTabPending;
          result = s.Wrap(pos);
        } else {
          s.Spaces(n);
        }
      } else if (lead.lead[c]) {
        if (room - s.count == 1) {
          result = s.Wrap(pos);
        } else if (end - pos < 2) {
          s.flags |= line::kCutDbcs;
          result = pos;
        } else {
          line[s.count++] = pos[0];
          line[s.count++] = pos[1];
          pos += 2;
        }
      } else {
        line[s.count++] = c;
        ++pos;
      }
    }
  }
  *count = s.count;
  *phase = s.phase;
  *flags = s.flags;
  return result;
}

}  // namespace jobproc
