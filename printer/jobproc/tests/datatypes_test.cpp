// Datatype look-up, the packed datatype list and the capabilities record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "printer/jobproc/core/datatypes.h"

namespace {

using namespace jobproc;

// The code is the name's index in the datatype list, and 5, one past the last index, means no
// match. Case may differ but nothing else: the cut name "RA", the empty name and "TEXT " with its
// trailing space all give 5.
TEST(Datatypes, LookUpIgnoresCaseOfWholeNames) {
  struct {
    const char16_t* name;
    std::uint32_t code;
  } const cases[] = {
      {u"RAW", 0},          {u"raw", 0},          {u"NT EMF 1.006", 1}, {u"NT EMF 1.007", 2},
      {u"nt emf 1.008", 3}, {u"Text", 4},         {u"NT EMF 1.003", 5}, {u"RAW [FF appended]", 5},
      {u"RA", 5},           {u"", 5},             {u"TEXT ", 5},
  };
  for (const auto& c : cases) {
    const std::u16string shown(c.name);
    EXPECT_EQ(FindDatatype(c.name), c.code) << std::string(shown.begin(), shown.end());
  }
  // Null has its own check because the loop builds a std::u16string from the name, which needs a
  // real pointer.
  EXPECT_EQ(FindDatatype(nullptr), 5u);
}

// The 32-bit spooler's layout: five 4-byte entries, then the names from the
// end backwards.
TEST(Datatypes, PackedListFor32BitPointers) {
  // The names take 2 bytes per character, terminator included: RAW 8, the three EMF names 26 each,
  // TEXT 10, together 96. With 5 * 4 = 20 bytes of entries that makes 116, so RAW starts at 116 -
  // 8 = 108, the next name at 108 - 26 = 82, and TEXT ends up at 20, right after the entries.
  const DatatypesLayout layout = LayoutDatatypes(4);
  EXPECT_EQ(layout.needed, 116u);
  const std::uint32_t expected[] = {108, 82, 56, 30, 20};  // RAW, 1.006, 1.007, 1.008, TEXT
  for (std::uint32_t i = 0; i < kDatatypeCount; ++i) EXPECT_EQ(layout.name_offset[i], expected[i]) << i;
  std::vector<std::uint8_t> buffer(layout.needed, 0xCC);
  WriteDatatypeNames(buffer.data(), layout);
  for (std::uint32_t i = 0; i < kDatatypeCount; ++i) {
    const std::size_t bytes = 2 * (Length(kDatatypeNames[i]) + 1);
    EXPECT_EQ(std::memcmp(buffer.data() + layout.name_offset[i], kDatatypeNames[i], bytes), 0) << i;
  }
  // The entries are the caller's: untouched here.
  for (std::size_t b = 0; b < 20; ++b) EXPECT_EQ(buffer[b], 0xCC) << b;
}

// The entries grow but the names don't: 5 * 8 + 96 = 136. TEXT follows the entries at 40 and RAW
// still ends the buffer, at 136 - 8 = 128.
TEST(Datatypes, PackedListFor64BitPointers) {
  const DatatypesLayout layout = LayoutDatatypes(8);
  EXPECT_EQ(layout.needed, 136u);
  EXPECT_EQ(layout.name_offset[4], 40u);
  EXPECT_EQ(layout.name_offset[0], 128u);
}

struct CapsCase {
  const char16_t* datatype;
  std::uint32_t attributes;
  ProcessorCaps caps;
};

// datatype          attributes        level  n-up    order  copies
const CapsCase kCapsCases[] = {
    {u"RAW", 0, {1, 0x1, 0, 0xFFFFFFFFu}},
    {u"raw", 0x1052, {1, 0x1, 0, 0xFFFFFFFFu}},
    {u"TEXT", 0x2, {1, 0x1, 0, 0xFFFFFFFFu}},
    {u"NT EMF 1.006", 0x40 | 0x10, {1, 0x1, 0, 1}},
    {u"NT EMF 1.007", 0x2, {1, 0x1, 0, 1}},
    {u"NT EMF 1.008", 0x1000, {1, 0x1, 0, 1}},
    {u"NT EMF 1.008", 0x40, {1, 0x812B, 3, 0xFFFFFFFFu}},
    {u"NT EMF 1.008", 0x10, {1, 0x812B, 3, 0xFFFFFFFFu}},
    {u"nt emf 1.006", 0, {1, 0x812B, 3, 0xFFFFFFFFu}},
};

// The RAW and TEXT rows expect the same record whatever the attributes. EMF rows drop to one copy
// with 0x2, with 0x1000 or with 0x40 and 0x10 together, while 0x40 or 0x10 alone keeps the full
// record.
TEST(Capabilities, TableByDatatypeAndAttributes) {
  for (const CapsCase& c : kCapsCases) {
    const std::u16string shown(c.datatype);
    SCOPED_TRACE(std::string(shown.begin(), shown.end()) + " attributes " + std::to_string(c.attributes));
    ProcessorCaps caps = {};
    std::uint32_t needed = 0;
    ASSERT_EQ(GetCapabilities(c.datatype, c.attributes, reinterpret_cast<std::uint8_t*>(&caps), 16, &needed), 0u);
    EXPECT_EQ(needed, 16u);
    EXPECT_EQ(caps.level, c.caps.level);
    EXPECT_EQ(caps.nup_options, c.caps.nup_options);
    EXPECT_EQ(caps.page_order_flags, c.caps.page_order_flags);
    EXPECT_EQ(caps.copies, c.caps.copies);
  }
}

TEST(Capabilities, Failures) {
  std::uint8_t buffer[16];
  std::uint32_t needed = 0;
  // The needed size is set even though the call fails: 15 bytes are one short of the four 4-byte
  // fields.
  EXPECT_EQ(GetCapabilities(u"RAW", 0, buffer, 15, &needed), 234u);
  EXPECT_EQ(needed, 16u);
  // Cleared so that the 16 below can come only from the call with the null buffer.
  needed = 0;
  EXPECT_EQ(GetCapabilities(u"RAW", 0, nullptr, 16, &needed), 87u);
  EXPECT_EQ(needed, 16u);
  EXPECT_EQ(GetCapabilities(nullptr, 0, buffer, 16, &needed), 87u);
  // No size word: nothing is written, not even the level.
  std::memset(buffer, 0xCC, sizeof buffer);
  EXPECT_EQ(GetCapabilities(u"RAW", 0, buffer, 16, nullptr), 87u);
  EXPECT_EQ(buffer[0], 0xCC);
  // An unknown datatype leaves the level written.
  EXPECT_EQ(GetCapabilities(u"NT EMF 1.003", 0, buffer, 16, &needed), 1804u);
  std::uint32_t level = 0;
  std::memcpy(&level, buffer, 4);
  EXPECT_EQ(level, 1u);
  // Byte 4 starts the second field, so its fill value shows that the call stopped after the level.
  EXPECT_EQ(buffer[4], 0xCC);
}

}  // namespace
