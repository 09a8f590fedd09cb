// Small pieces of the device library's core: the heap string copy, the
// stand-alone record, the record's alignment order and the right-to-left rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "printer/devlib/core/device_record.h"
#include "printer/devlib/core/ui_language.h"
#include "printer/devlib/core/wide_text.h"
#include "shared/memory.h"

namespace {

using dvrec::WideChar;

// Checks small core helpers for exact results, including their edges: null, a failed allocation
// and a name too long for its field. The allocation test counts and fails blocks through
// shared/memory.h, whose counters and failure setting outlast a call, so it resets them itself.
// Wide builds the test strings by widening each character, which is right for ASCII only.
std::basic_string<WideChar> Wide(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

TEST(AllocStringCopy, CopiesIntoASmallBlock) {
  const auto text = Wide("Vantor TX6200 Series");
  // Cleared first, so that the count of 1 below belongs to the copy alone.
  mem::ResetCounts();
  WideChar* copy = langmon::AllocStringCopy(text.c_str());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(mem::AllocCount(mem::Kind::kSmall), 1);
  EXPECT_NE(copy, text.c_str());
  EXPECT_EQ(std::basic_string<WideChar>(copy), text);
  // The copy belongs to the caller, who frees it as a small block.
  mem::SmallFree(copy);

  EXPECT_EQ(langmon::AllocStringCopy(nullptr), nullptr);
  // Makes the next small allocation fail, so the copy must come back null; the 0 afterwards
  // switches the failure off for later tests.
  mem::FailNth(mem::Kind::kSmall, 1);
  EXPECT_EQ(langmon::AllocStringCopy(text.c_str()), nullptr);
  mem::FailNth(mem::Kind::kSmall, 0);
}

TEST(StandAloneRecord, ZeroFilledWithTheName) {
  DVDATAREC rec;
  // Filled with a nonzero pattern, so that a byte the function leaves unwritten shows in the
  // comparison.
  std::memset(&rec, 0x5A, sizeof rec);
  const auto name = Wide("TX6200 on USB003");
  langmon::InitStandAloneRecord(&rec, name.c_str());
  EXPECT_EQ(std::basic_string<WideChar>(rec.szPrinterName), name);
  DVDATAREC expected{};
  // The name field is taken from the record itself, so the comparison checks that everything
  // outside it is zero.
  std::memcpy(expected.szPrinterName, rec.szPrinterName, sizeof rec.szPrinterName);
  EXPECT_EQ(std::memcmp(&rec, &expected, sizeof rec), 0);

  const auto longName = Wide(std::string(400, 'q'));
  langmon::InitStandAloneRecord(&rec, longName.c_str());
  // Of 400 characters 255 are kept, which leaves room for the terminator.
  EXPECT_EQ(std::basic_string<WideChar>(rec.szPrinterName), longName.substr(0, 255));
}

TEST(Alignment, RecordKeepsBACD) {
  DVDATAREC rec{};
  // Four different values, so that a swapped pair cannot pass.
  dvrec::SetAlignment(rec, dvrec::AlignValues{3, 12, 30, 15});
  EXPECT_EQ(rec.bAlign[0], 12);  // B
  EXPECT_EQ(rec.bAlign[1], 3);   // A
  EXPECT_EQ(rec.bAlign[2], 30);  // C
  EXPECT_EQ(rec.bAlign[3], 15);  // D
  const dvrec::AlignValues back = dvrec::GetAlignment(rec);
  EXPECT_EQ(back.a, 3);
  EXPECT_EQ(back.b, 12);
  EXPECT_EQ(back.c, 30);
  EXPECT_EQ(back.d, 15);
}

TEST(UiLanguage, MessageBoxFlags) {
  // language id, right-to-left
  const struct {
    std::uint16_t lang;
    bool rtl;
  } cases[] = {{0x0401, true}, {0x040D, true}, {0x0C01, true}, {0x0409, false}, {0x0419, false}, {0x0000, false}};
  for (const auto& c : cases)
    EXPECT_EQ(langmon::MessageBoxTypeFor(0x30, c.lang), c.rtl ? 0x180030u : 0x30u) << std::hex << c.lang;
}

}  // namespace
