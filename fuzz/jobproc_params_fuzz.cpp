// Fuzz target: the print processor's readers of a job's own data. The
// parameter scan over any UTF-16 text (looking for "COPIES" and "TABS"), and
// FormatTextLine over any text in each double-byte code page, driven line by
// line to the end of the input as a TEXT job prints it, with the page width
// and tab size drawn from the input's first bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "printer/jobproc/core/parameters.h"
#include "printer/jobproc/core/text_format.h"
#include "fuzz/fuzz_support.h"

namespace {

void ScanParameters(const std::uint8_t* data, std::size_t size) {
  std::vector<char16_t> text(size / 2 + 1, 0);
  if (size >= 2) std::memcpy(text.data(), data, size / 2 * 2);
  for (const char16_t* name : {u"COPIES", u"TABS"}) {
    std::uint32_t word = 4;
    std::uint32_t value = 0;
    const std::uint32_t result = jobproc::FindParameterValue(text.data(), name, &word, &value);
    if ((result == 0) != (word == 4)) __builtin_trap();
  }
}

// What a TEXT job does with the returned lines: columns, line feeds; a line
// that makes no progress for ever would hang the printing thread.
void FormatLines(const std::uint8_t* data, std::size_t size, std::uint32_t code_page, std::uint32_t columns,
                 std::uint32_t tab, std::uint32_t start_flags) {
  const jobproc::LeadBytes lead = jobproc::LeadBytesForCodePage(code_page);
  std::vector<std::uint8_t> line(columns + 5 + 1, 0xA5);
  const std::uint8_t* pos = data;
  const std::uint8_t* end = data + size;
  std::uint32_t column = 0, count = 0, phase = 0, flags = start_flags;
  const std::size_t bound = 4 * size + 64;
  for (std::size_t calls = 0; pos < end; ++calls) {
    if (calls > bound) __builtin_trap();
    const std::uint32_t room = columns - column;
    const std::uint8_t* next = jobproc::FormatTextLine(pos, end, line.data(), room, tab, lead, &count, &phase, &flags);
    if (count > room || line[columns + 5] != 0xA5 || phase >= tab) __builtin_trap();
    if (next == nullptr || (flags & jobproc::line::kCutDbcs)) break;
    if (next < pos || next > end) __builtin_trap();
    pos = next;
    column += count;
    if (column > columns) __builtin_trap();
    if (flags & jobproc::line::kReturn) column = 0;
    if (flags & jobproc::line::kFormFeed) column = 0;
    flags &= ~(jobproc::line::kReturn | jobproc::line::kLineFeed | jobproc::line::kFormFeed);
    count = 0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScanParameters(data, size);
  if (size < 3) return 0;
  static const std::uint32_t kCodePages[] = {932, 936, 949, 950};
  // The translations the printer data values leave.
  static const std::uint32_t kStartFlags[] = {jobproc::line::kStart, jobproc::line::kLfReturns, 0};
  // A TEXT job's lines hold at least two cells and its tabs fit a line.
  const std::uint32_t columns = 2 + data[0] % 160;
  const std::uint32_t tab = 1 + data[1] % columns;
  const std::uint32_t start_flags = kStartFlags[data[2] % 3];
  for (std::uint32_t code_page : kCodePages) FormatLines(data + 3, size - 3, code_page, columns, tab, start_flags);
  return 0;
}

// Parameter strings as the spooler passes them, and TEXT jobs with tabs,
// line ends, form feeds and double-byte characters.
void qfuzz::WriteSeeds(qfuzz::Seeds& seeds) {
  for (const char16_t* parameters : {u"COPIES=3 TABS=4", u"TABS=12", u"COPIES=99999999999 TABS=x"}) {
    qfuzz::Bytes seed;
    for (const char16_t* p = parameters; *p; ++p) qfuzz::PutU16(&seed, *p);
    seeds.Add(seed);
  }
  const char* texts[] = {"80 columns\r\n\tTabbed\tline\n\fNext page\r\n",
                         "\x82\xa0\x82\xa2\x82\xa4 kana\r\n\x93\xfa\x96\x7b\x8c\xea\tend\n",
                         "\xb0\xa1\xb0\xa2\r\n\xa4\x40\xa4\x41\tx\r\n\x81"};
  for (const char* text : texts) {
    qfuzz::Bytes seed = {78, 7, 0};
    qfuzz::PutBytes(&seed, text, std::strlen(text));
    seeds.Add(seed);
  }
}
