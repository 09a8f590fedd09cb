// Pair message files: quote counting, unescaping, ordering and look-up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shared/memory.h"
#include "translation/polyglot/core/pair_scan.h"
#include "translation/polyglot/core/translation_table.h"

namespace {

using polyglot::Status;

const std::uint8_t kCp932Ranges[] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0};
const trtext::LeadBytes kSingleByte;
const trtext::LeadBytes kCp932 = trtext::LeadBytesFromRanges(kCp932Ranges, 3);

// Counts comparisons, to show which look-ups never compare.
class CountingMatcher final : public polyglot::Matcher {
 public:
  explicit CountingMatcher(const trtext::LeadBytes& cp) : inner_(cp) {}
  bool Equal(const char* key, const char* text) const override {
    ++calls;
    return inner_.Equal(key, text);
  }
  mutable int calls = 0;

 private:
  polyglot::PortableMatcher inner_;
};

class Table {
 public:
  explicit Table(const trtext::LeadBytes& cp = kSingleByte) : cp_(cp), matcher_(cp), table_(polyglot::NewTable()) {}
  ~Table() { polyglot::FreeTable(table_); }

  Status Load(const std::string& bytes) {
    Status status;
    char* image = polyglot::BeginLoad(*table_, bytes.size(), status);
    if (image == nullptr) return status;
    std::memcpy(image, bytes.data(), bytes.size());
    return polyglot::FinishLoad(*table_, bytes.size(), cp_);
  }

  // The translation, or "<none>".
  std::string Translate(const std::string& text) {
    char buffer[500];
    std::strcpy(buffer, text.c_str());
    int length = sizeof buffer;
    if (polyglot::TranslateInPlace(*table_, buffer, &length, matcher_) != Status::kOk) {
      EXPECT_EQ(std::string(buffer), text) << "a failed look-up changed the text";
      return "<none>";
    }
    EXPECT_EQ(static_cast<std::size_t>(length), std::strlen(buffer));
    return buffer;
  }

  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    if (table_->pairs == nullptr) return keys;
    for (auto* n = table_->pairs->next; n != nullptr; n = n->next) keys.push_back(n->key);
    return keys;
  }

  polyglot::TranslationTable& get() { return *table_; }
  CountingMatcher& matcher() { return matcher_; }

 private:
  const trtext::LeadBytes& cp_;
  CountingMatcher matcher_;
  polyglot::TranslationTable* table_;
};

TEST(PolyglotScan, PairsFromQuoteCounting) {
  // file, text, expected translation ("<none>" = E_FAIL)
  struct Case {
    const char* name;
    std::string file;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"two pairs", "\"OK\" \"Okay\"\n\"Cancel\" \"Abbrechen\"\n", "ok", "Okay"},
      {"two pairs", "\"OK\" \"Okay\"\n\"Cancel\" \"Abbrechen\"\n", "CANCEL", "Abbrechen"},
      {"CR LF and no final line end", "\"OK\" \"Okay\"\r\n\"Cancel\" \"Abbrechen\"", "Cancel", "Abbrechen"},
      {"text outside quotes ignored", "; comment\n\n\"OK\" = \"Okay\" trailing\n", "OK", "Okay"},
      {"key and value on two lines", "\"Scan\"\n\"Numeriser\"\n", "Scan", "Numeriser"},
      {"three quotes, then one", "\"Preview\" \"Aper\nçu\"\n", "Preview", "Aper\nçu"},
      {"five quotes stop the file", "\"A\" \"1\"\n\"B\" \"2\" \"\n\"C\" \"3\"\n", "C", "<none>"},
      {"five quotes stop the file", "\"A\" \"1\"\n\"B\" \"2\" \"\n\"C\" \"3\"\n", "B", "<none>"},
      {"pairs before five quotes stay", "\"A\" \"1\"\n\"B\" \"2\" \"\n\"C\" \"3\"\n", "a", "1"},
      {"escaped quote in the key", "\"Say \\\"Hi\\\"\" \"Dis \\\"Salut\\\"\"\n", "Say \"Hi\"", "Dis \"Salut\""},
      {"later duplicate wins", "\"Print\" \"First\"\n\"Print\" \"Second\"\n", "print", "Second"},
      {"whole text only", "\"Print\" \"Imprimer\"\n", "Print all", "<none>"},
      {"no pairs at all", "nothing quoted here\n", "nothing", "<none>"},
      {"empty file", "", "", "<none>"},
  };
  for (const Case& c : cases) {
    Table t;
    EXPECT_EQ(t.Load(c.file), Status::kOk) << c.name;
    EXPECT_EQ(t.Translate(c.text), c.expected) << c.name << ": " << c.text;
  }
}

TEST(PolyglotScan, ListIsOrderedByKeyLength) {
  Table t;
  ASSERT_EQ(t.Load("\"Cancel\" \"x\"\n\"OK\" \"y\"\n\"Print\" \"z\"\n\"No\" \"w\"\n"), Status::kOk);
  EXPECT_EQ(t.Keys(), (std::vector<std::string>{"No", "OK", "Print", "Cancel"}));

  // A text longer than every key ends the walk without a comparison.
  t.matcher().calls = 0;
  EXPECT_EQ(t.Translate("Much longer than any key"), "<none>");
  EXPECT_EQ(t.matcher().calls, 0);
}

TEST(PolyglotScan, UnescapesInOrderByCharacter) {
  // input, code page, output
  struct Case {
    std::string in;
    const trtext::LeadBytes* cp;
    std::string out;
  };
  const Case cases[] = {
      {"a\\nb\\tc\\\"d\\ve\\af", &kSingleByte, "a\nb\tc\"d\ve\af"},
      {"\\\\n", &kSingleByte, "\\\n"},       // no escape for the backslash itself
      {"\\x\\", &kSingleByte, "\\x\\"},      // unknown escapes stay
      {"\x95\\n", &kCp932, "\x95\\n"},       // 0x95 0x5C is one character, then 'n'
      {"\x95\\n", &kSingleByte, "\x95\n"},
  };
  for (const Case& c : cases) {
    std::string buffer = c.in;
    std::size_t n = polyglot::Unescape(buffer.data(), *c.cp);
    EXPECT_EQ(std::string(buffer.c_str()), c.out) << c.in;
    EXPECT_EQ(n, c.out.size()) << c.in;
  }
}

TEST(PolyglotScan, TrailByteBackslashDoesNotEscapeTheQuote) {
  // "Table" in Shift-JIS is 0x95 0x5C: its trail byte is a backslash.
  const std::string file = "\"\x95\x5C\" \"Table\"\n\"Print\" \"Imprimer\"\n";
  Table dbcs(kCp932);
  ASSERT_EQ(dbcs.Load(file), Status::kOk);
  EXPECT_EQ(dbcs.Translate("\x95\x5C"), "Table");
  EXPECT_EQ(dbcs.Translate("Print"), "Imprimer");

  // Read byte by byte the same file has only escaped quotes on its first line.
  Table bytes(kSingleByte);
  ASSERT_EQ(bytes.Load(file), Status::kOk);
  EXPECT_EQ(bytes.Translate("\x95\x5C"), "<none>");
}

TEST(PolyglotScan, TrailBytesAreNotCaseFolded) {
  // Two katakana whose trail bytes are 'A' and 'a' (0x83 0x41, 0x83 0x61):
  // different characters, whatever ASCII case folding would say.
  Table t(kCp932);
  ASSERT_EQ(t.Load("\"\x83\x41\" \"a\"\n"), Status::kOk);
  EXPECT_EQ(t.Translate("\x83\x41"), "a");
  EXPECT_EQ(t.Translate("\x83\x61"), "<none>");
}

TEST(PolyglotTranslate, ValueMustFitTheCapacity) {
  Table t;
  ASSERT_EQ(t.Load("\"Cancel\" \"Abbrechen\"\n"), Status::kOk);
  polyglot::PortableMatcher m(kSingleByte);
  // capacity, result, text after, length after
  struct Case {
    int capacity;
    Status status;
    const char* text;
    int length;
  };
  const Case cases[] = {
      {10, Status::kOk, "Abbrechen", 9},
      {9, Status::kFail, "Cancel", 9},  // value plus terminator do not fit
      {0, Status::kFail, "Cancel", 0},
      {-1, Status::kFail, "Cancel", -1},
  };
  for (const Case& c : cases) {
    char buffer[16] = "Cancel";
    int length = c.capacity;
    EXPECT_EQ(polyglot::TranslateInPlace(t.get(), buffer, &length, m), c.status) << c.capacity;
    EXPECT_STREQ(buffer, c.text) << c.capacity;
    EXPECT_EQ(length, c.length) << c.capacity;
  }
  char buffer[16] = "Cancel";
  EXPECT_EQ(polyglot::TranslateInPlace(t.get(), buffer, nullptr, m), Status::kFail);
  EXPECT_EQ(polyglot::TranslateInPlace(t.get(), nullptr, nullptr, m), Status::kFail);
}

TEST(PolyglotLoad, ReloadAndFailuresLeaveAConsistentTable) {
  Table t;
  ASSERT_EQ(t.Load("\"OK\" \"Okay\"\n"), Status::kOk);

  // A reload replaces the old pairs.
  ASSERT_EQ(t.Load("\"Cancel\" \"Abbrechen\"\n"), Status::kOk);
  EXPECT_EQ(t.Translate("OK"), "<none>");
  EXPECT_EQ(t.Translate("Cancel"), "Abbrechen");

  // An absurd size is refused before anything is dropped.
  Status status;
  EXPECT_EQ(polyglot::BeginLoad(t.get(), polyglot::kMaxFileSize + 1, status), nullptr);
  EXPECT_EQ(status, Status::kFail);
  EXPECT_EQ(t.Translate("Cancel"), "Abbrechen");

  // A short read leaves the table without an image.
  ASSERT_NE(polyglot::BeginLoad(t.get(), 10, status), nullptr);
  polyglot::AbandonLoad(t.get());
  EXPECT_EQ(t.get().image, nullptr);
  EXPECT_EQ(t.Translate("Cancel"), "<none>");
  EXPECT_EQ(polyglot::FinishLoad(t.get(), 10, kSingleByte), Status::kFail);
}

TEST(PolyglotLoad, OutOfMemory) {
  Table t;
  // The image itself: the table is left empty.
  ASSERT_EQ(t.Load("\"OK\" \"Okay\"\n"), Status::kOk);
  mem::FailNth(mem::Kind::kHeap, 1);
  EXPECT_EQ(t.Load("\"Cancel\" \"Abbrechen\"\n"), Status::kOutOfMemory);
  EXPECT_EQ(t.get().image, nullptr);
  EXPECT_EQ(t.Translate("OK"), "<none>");

  // A node in the middle of the scan: the pairs before it stay. Allocations:
  // image, head node, first pair, second pair.
  mem::FailNth(mem::Kind::kHeap, 4);
  EXPECT_EQ(t.Load("\"OK\" \"Okay\"\n\"Cancel\" \"Abbrechen\"\n\"Yes\" \"Ja\"\n"), Status::kOutOfMemory);
  mem::ResetCounts();
  EXPECT_EQ(t.Translate("OK"), "Okay");
  EXPECT_EQ(t.Translate("Cancel"), "<none>");
  EXPECT_EQ(t.Translate("Yes"), "<none>");
}

TEST(PolyglotLoad, ScanStopsAtANulByte) {
  Table t;
  ASSERT_EQ(t.Load(std::string("\"OK\" \"Okay\"\n\0\"Cancel\" \"Abbrechen\"\n", 34)), Status::kOk);
  EXPECT_EQ(t.Translate("OK"), "Okay");
  EXPECT_EQ(t.Translate("Cancel"), "<none>");
}

}  // namespace
