// FormatTextLine, one call at a time: tabs and their phase, line ends,
// wrapping, pending tab spaces and double-byte characters.
#include <gtest/gtest.h>

#include <string>

#include "printer/jobproc/core/text_format.h"

namespace {

using namespace jobproc;

// Calls FormatTextLine once for each row and compares all it leaves behind: the line buffer,
// count, phase, flags and the place where the input goes on. Count, phase and flags go in and come
// out, so a row can start in the middle of a line as a follow-up call would. A null return, shown
// as -1, means that the input is used up and the line is still open. The last test checks the
// lead-byte tables that decide where a character takes two bytes.
struct Case {
  const char* name;
  std::string input;
  std::uint32_t room;
  std::uint32_t tab;
  std::uint32_t code_page;
  std::string line_before;   // what the line buffer holds (count in)
  // Shifts the tab stops: with phase 6 and tab size 8 they lie at columns 6 and 14, so a tab at
  // column 6 gives 8 spaces. A wrap moves the phase back by the room, so that tabs keep their
  // distance: 5 with room 4 becomes 1.
  std::uint32_t phase_in;
  // Some bits carry over from the call before: with 0x001 an LF at the start is swallowed as part
  // of a CR LF pair, and with 0x002 the spaces of a cut tab are still owed, as many as the phase
  // says.
  std::uint32_t flags_in;
  int returned;              // input offset returned, -1 for none
  std::string line;          // the whole line buffer afterwards
  std::uint32_t phase;
  // 0x020 reports a line feed and 0x040 a return to the left edge. An LF gives both with kStart,
  // but only 0x020 with flags 0x000, where the phase stays too.
  std::uint32_t flags;
};

constexpr std::uint32_t kS = line::kStart;  // 0x180

// name                    input              room tab  cp   before  P  flags in  ret  line                 P  flags
const Case kCases[] = {
    {"tab at column 3", "abc\tX", 80, 8, 1252, "", 0, kS, -1, "abc     X", 0, kS},
    {"tab stops shifted", "\tX", 80, 8, 1252, "      ", 6, kS, -1, "      " "        X", 6, kS},
    {"LF returns too", "\nZ", 80, 8, 1252, "ab", 3, kS, 1, "ab", 0, kS | 0x060},
    {"LF only feeds", "\nZ", 80, 8, 1252, "ab", 3, 0x000, 1, "ab", 3, 0x020},
    {"CR feeds too", "\r\n", 80, 8, 1252, "", 5, kS, 1, "", 0, kS | 0x061},
    {"CR only returns", "\r\n", 80, 8, 1252, "", 5, 0x080, 1, "", 0, 0x0C0},
    {"LF after CR swallowed", "\nab", 80, 8, 1252, "", 0, kS | 0x001, -1, "ab", 0, kS},
    {"form feed", "\fab", 80, 8, 1252, "", 4, kS | 0x001, 1, "", 0, kS | 0x010},
    {"vertical tab is text", "\v", 80, 8, 1252, "", 0, kS, -1, "\v", 0, kS},
    {"continues a line", "ab", 80, 8, 1252, "xyz", 0, kS, -1, "xyzab", 0, kS},
    {"wrap", "abcdefghij", 4, 8, 1252, "", 0, kS, 4, "abcd", 4, kS | 0x060},
    {"wrap keeps the phase", "abcdefghij", 4, 8, 1252, "", 5, kS, 4, "abcd", 1, kS | 0x060},
    {"tab on a full line", "abcd\t", 4, 8, 1252, "", 0, kS, 4, "abcd", 4, kS | 0x060},
    {"tab cut by the line end", "abcdefghi\tZ", 10, 8, 1252, "", 0, kS, 10, "abcdefghi ", 6, kS | 0x062},
    {"tab ends with the line", "ab\tZ", 8, 8, 1252, "", 0, kS, 3, "ab      ", 0, kS | 0x062},
    {"pending spaces", "Z", 10, 8, 1252, "", 6, kS | 0x002, -1, "      Z", 6, kS},
    {"nothing pending", "Z", 10, 8, 1252, "", 0, kS | 0x002, -1, "Z", 0, kS},
    {"pending fill a line", "Z", 4, 8, 1252, "", 6, kS | 0x002, 0, "    ", 6, kS | 0x062},
    {"double-byte whole", "\x82\xA0z", 80, 8, 932, "", 0, kS, -1, "\x82\xA0z", 0, kS},
    {"double-byte on the last cell", "a\x82\xA0", 2, 8, 932, "", 0, kS, 1, "a", 6, kS | 0x060},
    {"double-byte cut by the input", "a\x82", 80, 8, 932, "", 0, kS, 1, "a", 0, kS | 0x008},
    {"no lead bytes in 1252", "a\x82", 80, 8, 1252, "", 0, kS, -1, "a\x82", 0, kS},
    {"GBK lead byte", "\xFE\x40", 80, 8, 936, "", 0, kS, -1, "\xFE\x40", 0, kS},
    {"Shift-JIS A0 is single", "\xA0\xA0", 80, 8, 932, "", 0, kS, -1, "\xA0\xA0", 0, kS},
    {"tab size 0 taken as 1", "a\tb", 80, 0, 1252, "", 0, kS, -1, "a b", 0, kS},
};

TEST(FormatTextLine, Table) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const LeadBytes lead = LeadBytesForCodePage(c.code_page);
    // Five cells more than the room, so that line[count] exists even when the line is full, and a
    // write past the end hits a '#'.
    std::string line(c.room + 5, '#');
    line.replace(0, c.line_before.size(), c.line_before);
    std::uint32_t count = static_cast<std::uint32_t>(c.line_before.size());
    std::uint32_t phase = c.phase_in;
    std::uint32_t flags = c.flags_in;
    const auto* in = reinterpret_cast<const std::uint8_t*>(c.input.data());
    // Starts behind the bytes already in the line, since count goes in as their number; "xyz" with
    // input "ab" ends as "xyzab".
    const std::uint8_t* out = FormatTextLine(in, in + c.input.size(), reinterpret_cast<std::uint8_t*>(&line[0]),
                                             c.room, c.tab, lead, &count, &phase, &flags);
    EXPECT_EQ(out == nullptr ? -1 : static_cast<int>(out - in), c.returned);
    EXPECT_EQ(line.substr(0, count), c.line);
    EXPECT_EQ(phase, c.phase);
    EXPECT_EQ(flags, c.flags);
    EXPECT_EQ(line[count], '#') << "nothing written beyond the count";
  }
}

TEST(LeadBytes, RangesOfTheFourCodePages) {
  struct {
    std::uint32_t cp;
    // Code page 932 has two ranges, 0x81 to 0x9F with 31 bytes and 0xE0 to 0xFC with 29. The other
    // double-byte pages have one, 0x81 to 0xFE, which is 126.
    int count;
    std::uint8_t first;
    std::uint8_t last;
  } const pages[] = {{932, 31 + 29, 0x81, 0xFC}, {936, 126, 0x81, 0xFE}, {949, 126, 0x81, 0xFE},
                     {950, 126, 0x81, 0xFE},     {1252, 0, 0, 0},       {437, 0, 0, 0}};
  for (const auto& p : pages) {
    const LeadBytes lead = LeadBytesForCodePage(p.cp);
    int n = 0;
    for (bool b : lead.lead) n += b;
    EXPECT_EQ(n, p.count) << p.cp;
    // Pages without lead bytes have no first or last to look up; their count of 0 says it all.
    if (p.count > 0) {
      EXPECT_TRUE(lead.lead[p.first] && lead.lead[p.last]) << p.cp;
      EXPECT_FALSE(lead.lead[0x80] || lead.lead[0xFF] || lead.lead[static_cast<unsigned char>('A')]) << p.cp;
    }
  }
  // 0xA0 lies in the gap between the two ranges, which the check of first and last alone would not
  // show.
  EXPECT_FALSE(LeadBytesForCodePage(932).lead[0xA0]);
}

}  // namespace
