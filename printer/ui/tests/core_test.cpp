// driverui's portable core: the host's template, string blocks, the grey
// palette, the popup-text search and the language choice.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "printer/ui/core/dialog_template.h"
#include "printer/ui/core/grey_icon.h"
#include "printer/ui/core/help_text.h"
#include "printer/ui/core/string_table.h"
#include "printer/ui/core/ui_language.h"
#include "printer/ui/core/ui_tables.h"

namespace driverui::core {
namespace {

// Template bytes built word by word.
struct Bytes {
  std::vector<std::uint8_t> b;
  // Low byte first; bits above the sixteenth are dropped.
  Bytes& W(unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    return *this;
  }
  // Low word first: 0x400000 becomes the words 0x0000 and 0x0040.
  Bytes& D(std::uint32_t v) { return W(v & 0xFFFF).W(v >> 16); }
  // UTF-16 text with its terminator. An empty string is a single zero word, which a template also
  // uses for no menu or the default class.
  Bytes& S(const std::u16string& s) {
    for (char16_t c : s) W(c);
    return W(0);
  }
};

// The font bit matters: it says that a point size and a face name follow the title.
constexpr std::uint32_t kStyle = 0x50000000 | kDsSetFont;

std::vector<std::uint8_t> PlainTemplate(const std::u16string& face) {
  Bytes t;
  // Style, extended style, control count 3, then position 1, 2 and size 300 by 200.
  t.D(kStyle).D(0x400000).W(3).W(1).W(2).W(300).W(200);
  t.S(u"Menu").S(u"").S(u"Main page").W(8).S(face);
  t.W(0xAAAA);  // the first control would follow
  return t.b;
}

std::vector<std::uint8_t> ExtendedTemplate(const std::u16string& face) {
  Bytes t;
  // Version 1 and the 0xFFFF mark announce the extended form. Help id 77 follows, and here the
  // extended style precedes the style, the reverse of the plain form.
  t.W(1).W(0xFFFF).D(77).D(0x400000).D(kStyle).W(3).W(1).W(2).W(300).W(200);
  // The menu is an ordinal, 0xFFFF and 5, where the plain template has a name, so both ways of
  // skipping it are tried. Weight 400 and a word for italic and character set stand between point
  // size and face.
  t.W(0xFFFF).W(5).S(u"").S(u"Main page").W(9).W(400).W(0x0100).S(face);
  return t.b;
}

TEST(DialogTemplate, PlainAndExtendedHeadersGiveTheHostsTemplate) {
  for (bool extended : {false, true}) {
    SCOPED_TRACE(extended ? "extended" : "plain");
    const auto bytes = extended ? ExtendedTemplate(u"MS Shell Dlg") : PlainTemplate(u"MS Shell Dlg");
    DialogHeader h;
    ASSERT_TRUE(ReadDialogHeader(bytes.data(), bytes.size(), &h));
    EXPECT_EQ(h.style, kStyle);
    EXPECT_EQ(h.exStyle, 0x400000u);
    EXPECT_EQ(h.pointSize, extended ? 9 : 8);
    EXPECT_EQ(h.face, u"MS Shell Dlg");

    // Filled with 0xCC so that the comparison below shows whether the unused tail was really
    // cleared.
    std::vector<std::uint8_t> out(64, 0xCC);
    // 18 bytes of fixed header, three empty strings (6), the point size (2) and 13 words of face
    // name (26) make 52.
    ASSERT_EQ(WriteFitTemplate(h, 450, 250, out.data(), out.size()), 52u);
    Bytes want;
    // The control count is 0 and menu, class and title are empty; position 1, 2 is kept from the
    // source while the size becomes 450 by 250.
    want.D(kStyle).D(0x400000).W(0).W(1).W(2).W(450).W(250).W(0).W(0).W(0).W(extended ? 9 : 8).S(u"MS Shell Dlg");
    want.b.resize(out.size(), 0);  // the rest of the buffer is cleared
    EXPECT_EQ(out, want.b);
  }
}

TEST(DialogTemplate, HelpIdsOfTheControlsOfExtendedTemplates) {
  Bytes t;
  // The header announces two controls, and the reader has to step over its strings and font to
  // reach them.
  t.W(1).W(0xFFFF).D(0).D(0).D(kStyle).W(2).W(0).W(0).W(100).W(100);
  t.S(u"").S(u"").S(u"P").W(8).W(400).W(0).S(u"Tahoma");  // 54 bytes: two to the boundary
  t.W(0);
  // An item starts with its help id and has its control id after the position and size. The class
  // is an ordinal here, and the 32 bytes end on a boundary, so no padding follows.
  t.D(1008).D(0).D(0x50000000).W(1).W(2).W(3).W(4).D(1008).W(0xFFFF).W(0x85).S(u"").W(0);  // ends aligned
  // The class is a name this time, and two bytes of creation data follow their count. Help id 77
  // and control id 1009 differ, so swapping the fields would show.
  t.D(77).D(0).D(0x50000000).W(1).W(2).W(3).W(4).D(1009).S(u"Button").S(u"Box").W(2).W(0xBEEF);
  auto ids = ReadItemHelpIds(t.b.data(), t.b.size());
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0].id, 1008u);
  EXPECT_EQ(ids[0].helpId, 1008u);
  EXPECT_EQ(ids[1].id, 1009u);
  EXPECT_EQ(ids[1].helpId, 77u);
  // Cut inside the second item: the first still counts.
  EXPECT_EQ(ReadItemHelpIds(t.b.data(), t.b.size() - 4).size(), 1u);
  const auto plain = PlainTemplate(u"Tahoma");
  // Items of a plain template have no help id field, so the list is empty.
  EXPECT_TRUE(ReadItemHelpIds(plain.data(), plain.size()).empty());
}

TEST(DialogTemplate, SizeByFaceLengthAndTheBuffersLimits) {
  // face length, bytes
  const struct { size_t face; size_t bytes; } cases[] = {{12, 52}, {13, 56}, {14, 56}, {0, 28}, {15, 60}};
  for (const auto& c : cases) {
    DialogHeader h;
    h.face.assign(c.face, u'A');
    // 28 bytes plus two per character, rounded up to a multiple of 4: 13 characters need 54 and
    // take 56, 14 need exactly 56.
    EXPECT_EQ(FitTemplateSize(c.face), c.bytes) << c.face;
    std::vector<std::uint8_t> out(c.bytes, 0xCC);
    // One byte too few must be refused before anything is written, as the untouched 0xCC bytes
    // then prove.
    EXPECT_EQ(WriteFitTemplate(h, 1, 1, out.data(), c.bytes - 1), 0u) << c.face;
    EXPECT_EQ(out, std::vector<std::uint8_t>(c.bytes, 0xCC)) << "nothing written for one byte less";
    EXPECT_EQ(WriteFitTemplate(h, 1, 1, out.data(), c.bytes), c.bytes) << c.face;
  }
  DialogHeader h;
  // One byte less than the fixed 18-byte header.
  std::uint8_t small[17];
  EXPECT_EQ(WriteFitTemplate(h, 1, 1, small, sizeof small), 0u);
}

TEST(DialogTemplate, TruncatedTemplatesAreRefusedAtEveryLength) {
  for (const auto& bytes : {PlainTemplate(u"Tahoma"), ExtendedTemplate(u"Tahoma")}) {
    DialogHeader h;
    const size_t full = bytes.size();
    // n stays below full - 2, so the check inside fails on any successful read: each of these
    // prefixes must be refused.
    for (size_t n = 0; n < full - 2; ++n) {  // the plain one has a control word after the face
      // A buffer of exactly n bytes, so the rest of the template does not lie behind the cut. For
      // n = 0 its address may be null.
      std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
      if (ReadDialogHeader(cut.data(), cut.size(), &h)) {
        EXPECT_GE(n, full - 2) << "read a header from " << n << " bytes";
      }
    }
    EXPECT_TRUE(ReadDialogHeader(bytes.data(), full, &h));
  }
}

std::vector<std::uint8_t> Block(const std::vector<std::u16string>& strings) {
  Bytes b;
  for (const auto& s : strings) {
    // Each entry is a length word and its characters without a terminator; an empty entry is just
    // a zero word.
    b.W(static_cast<unsigned>(s.size()));
    for (char16_t c : s) b.W(c);
  }
  return b.b;
}

TEST(StringTable, EntriesTruncationAndMissingOnes) {
  // Only 8 of a block's 16 entries are written, so index 12 tests a block that ends early.
  const auto block = Block({u"", u"Main", u"", u"", u"", u"", u"", u"Administrator"});
  char16_t buf[32];
  // index, capacity, result, text
  const struct { unsigned index; size_t capacity; size_t result; std::u16string text; } cases[] = {
      {1, 32, 5, u"Main"},    {7, 32, 14, u"Administrator"}, {7, 5, 5, u"Admi"},
      {2, 32, 1, u""},        {12, 32, 1, u""},  // past the block's end
      {1, 1, 1, u""},
  };
  for (const auto& c : cases) {
    // With old characters in the buffer, a missing terminator would show up in the text compared
    // below.
    std::fill(std::begin(buf), std::end(buf), u'#');
    // The result counts the terminator: Administrator has 13 letters and gives 14, while capacity
    // 5 leaves room for Admi and gives 5.
    EXPECT_EQ(CopyBlockString(block.data(), block.size(), c.index, buf, c.capacity), c.result) << c.index;
    EXPECT_EQ(std::u16string(buf), c.text) << c.index;
  }
  // No room for even a terminator gives 0, unlike an empty string, which gives 1.
  EXPECT_EQ(CopyBlockString(block.data(), block.size(), 1, buf, 0), 0u);
  EXPECT_EQ(CopyBlockString(block.data(), block.size(), 1, nullptr, 5), 0u);
  // A count that runs past the block gives an empty string.
  auto cut = Block({u"", u"Main"});
  // The count still says 4 characters but only 3 are left, and no part of the string may be
  // copied.
  cut.resize(cut.size() - 2);
  EXPECT_EQ(CopyBlockString(cut.data(), cut.size(), 1, buf, 32), 1u);
  EXPECT_EQ(buf[0], 0);
  // 81 is 5 * 16 + 1, and blocks are numbered from 1.
  EXPECT_EQ(StringBlockId(81), 6u);
  EXPECT_EQ(StringBlockIndex(81), 1u);
}

TEST(GreyIcon, GreyValues) {
  // These fit the usual weights 0.299, 0.587 and 0.114 rounded down: green is 149.7 and gives 149.
  EXPECT_EQ(GreyValue(255, 0, 0), 76);
  EXPECT_EQ(GreyValue(0, 255, 0), 149);
  EXPECT_EQ(GreyValue(0, 0, 255), 29);
  // The three values above add up to only 254, so the weighted parts must be summed before
  // rounding.
  EXPECT_EQ(GreyValue(255, 255, 255), 255);
}

std::vector<std::uint8_t> IconImage(unsigned bits, std::uint32_t used, size_t paletteEntries) {
  Bytes h;
  // A 40-byte bitmap header for a 16 by 16 icon; the height is 32 because the colour bits and the
  // mask are counted together. `used` is the number of palette colours.
  h.D(40).D(16).D(32).W(1).W(bits).D(0).D(0).D(0).D(0).D(used).D(0);
  for (size_t i = 0; i < paletteEntries; ++i) h.b.insert(h.b.end(), {10, 200, 255, 0});  // blue, green, red
  return h.b;
}

TEST(GreyIcon, PaletteImagesTurnGreyOthersStay) {
  // bits, colours used, entries present, greyed
  const struct { unsigned bits; std::uint32_t used; size_t entries; bool greyed; } cases[] = {
      {8, 0, 256, true}, {4, 0, 16, true}, {1, 2, 2, true}, {8, 20, 20, true}, {24, 0, 4, false}, {32, 0, 4, false},
  };
  for (const auto& c : cases) {
    auto image = IconImage(c.bits, c.used, c.entries);
    // With 0 colours used the palette is full size, 256 entries at 8 bits and 16 at 4; otherwise
    // the given count holds. At 24 and 32 bits there is no palette, so the bytes must stay.
    EXPECT_EQ(GreyIconImage(image.data(), image.size()), c.greyed) << c.bits;
    // The arguments are red, green, blue, the reverse of the order in the palette bytes.
    const std::uint8_t grey = GreyValue(255, 200, 10);
    for (size_t i = 0; i < c.entries; ++i) {
      // The palette begins right after the 40-byte header, four bytes an entry.
      const std::uint8_t* e = &image[40 + 4 * i];
      if (c.greyed) {
        ASSERT_TRUE(e[0] == grey && e[1] == grey && e[2] == grey) << c.bits << " entry " << i;
      } else {
        ASSERT_TRUE(e[0] == 10 && e[1] == 200 && e[2] == 255) << c.bits << " entry " << i;
      }
    }
  }
  // A palette cut short is greyed as far as it goes, never beyond.
  auto cut = IconImage(8, 0, 3);
  // The size given is 51 bytes; the third entry covers offsets 48 to 51 and so lacks its last
  // byte. The call still reports success for the two whole ones.
  EXPECT_TRUE(GreyIconImage(cut.data(), cut.size() - 1));
  // The bytes were 10 and 255, so they can be equal only after greying.
  EXPECT_EQ(cut[40 + 4], cut[40 + 6]) << "second entry greyed";
  EXPECT_EQ(cut[40 + 8], 10) << "the third entry ends past the given size and stays";
  EXPECT_EQ(cut[40 + 10], 255);
  // Icon images may also be stored as PNG, which has no bitmap header or palette to change.
  std::uint8_t png[48] = {0x89, 'P', 'N', 'G'};
  EXPECT_FALSE(GreyIconImage(png, sizeof png));
}

TEST(HelpText, TipsByHelpId) {
  const std::string text =
      "Help texts\r\n"
      "0x     3f2  Paper size\r\n"
      "0x     3e8  Print quality for\tall pages\r\n"
      "0x     3e9  Ends with LF\n"
      "0x    1234  Last line";
  // 0x and the id in lower-case hexadecimal, right-aligned with blanks to eight places. The lines
  // of the text must match this exactly.
  EXPECT_EQ(HelpIdKey(0x3F2), "0x     3f2");
  // id, tip
  const struct { std::uint32_t id; const char* tip; } cases[] = {
      {0x3F2, "Paper size"}, {0x3E8, "Print quality for\tall pages"},
      {0x3E9, "Ends with L"},  // a line fed without carriage return loses its last character
      {0x1234, "Last line"},   {0x3EA, ""},
  };
  // The tip starts two characters after the key and runs to the line's end, tabs included; an id
  // without a line gives an empty tip.
  for (const auto& c : cases) EXPECT_EQ(FindHelpTip(text.data(), text.size(), c.id), c.tip) << std::hex << c.id;
}

TEST(HelpText, ReadsStayInsideTheText) {
  const std::string text = "0x     3f2  Paper size";
  // A match whose tip would start at or past the end gives nothing.
  for (size_t cut : {10, 11, 12}) EXPECT_EQ(FindHelpTip(text.data(), cut, 0x3F2), "") << cut;
  // The key takes 10 bytes and two blanks follow, so the tip starts at offset 12 and 13 bytes hold
  // just its first letter.
  EXPECT_EQ(FindHelpTip(text.data(), 13, 0x3F2), "P");
  const std::string longTip = "0x     3f2  " + std::string(2000, 'x');
  // A tip longer than the limit is cut to it, not refused.
  EXPECT_EQ(FindHelpTip(longTip.data(), longTip.size(), 0x3F2).size(), kMaxTipBytes);
  EXPECT_EQ(FindHelpTip(nullptr, 0, 1), "");
}

TEST(HelpText, LocaleOfTheSystemObject) {
  Bytes s;
  // After the leading 3 come records of code, length and data. Code 10 must be skipped by its
  // length of 4 to reach code 4, whose data begins with the locale.
  s.D(3).W(10).W(4).D(0).W(4).W(8).D(0x0419).D(0);
  EXPECT_EQ(HelpSystemLocale(s.b.data(), s.b.size()), 0x0419u);
  Bytes none;
  // Its one record has another code, so there is no locale and the result is 0.
  none.D(3).W(2).W(2).W(0);
  EXPECT_EQ(HelpSystemLocale(none.b.data(), none.b.size()), 0u);
  // A record whose length runs past the end is not read.
  Bytes cut;
  // The record claims 40 bytes of data but only 4 follow; the locale is ignored although it would
  // be readable.
  cut.D(3).W(4).W(40).D(0x0409);
  EXPECT_EQ(HelpSystemLocale(cut.b.data(), cut.b.size()), 0u);
}

TEST(UiLanguage, ConfiguredOrTheDefaultLookupsLanguage) {
  // Only the addresses matter: they play the part of the resource handles that are compared.
  const int english = 0, arabic = 0;
  const std::vector<PageLanguage> langs = {{0x0409, &english}, {0x0401, &arabic}};
  // The configured language wins although the default lookup points at the other one.
  EXPECT_EQ(ChooseUiLanguage(0x0401, langs, &english), 0x0401);
  EXPECT_EQ(ChooseUiLanguage(0, langs, &arabic), 0x0401);
  EXPECT_EQ(ChooseUiLanguage(0, langs, &english), 0x0409);
  // Without a handle from the default lookup nothing matches, so the result is 0 even though
  // languages exist.
  EXPECT_EQ(ChooseUiLanguage(0, langs, nullptr), 0);
  EXPECT_EQ(ChooseUiLanguage(0, {}, &english), 0);
}

TEST(UiTables, PagesAndCaption) {
  ASSERT_NE(FindPage(kInkPage), nullptr);
  EXPECT_EQ(FindPage(kMainPage)->dialogId, 101);
  EXPECT_EQ(FindPage(kLayoutPage)->titleId, 84);
  EXPECT_EQ(FindPage(kInkPage)->dialogId, 102);
  // 3 is the first index past the last page. The exports and CreatePage rely on this null before
  // they index by page.
  EXPECT_EQ(FindPage(3), nullptr);
}

}  // namespace
}  // namespace driverui::core
