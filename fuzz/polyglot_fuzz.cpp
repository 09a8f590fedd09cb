// Polyglot's pair message files: the quoted-pair scan, the unescaping and
// the look-up, in single-byte and two-byte code pages.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "translation/polyglot/core/pair_scan.h"
#include "translation/polyglot/core/translation_table.h"

namespace {

// Both tables are static, built on the first call that reaches them and shared by later inputs, so
// the returned reference outlives the matcher and the table that use it.
const trtext::LeadBytes& CodePage(int which) {
  static const std::uint8_t kCp932[] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0};
  static const trtext::LeadBytes single;
  static const trtext::LeadBytes cp932 = trtext::LeadBytesFromRanges(kCp932, 3);
  return which ? cp932 : single;
}

}  // namespace

// Input: the code page (even single-byte, odd Shift-JIS), a text to look
// up; the file is the rest.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qfuzz::Input in(data, size);
  const trtext::LeadBytes& cp = CodePage(in.U8() & 1);
  qfuzz::Bytes text = in.Chunk();
  // Lookup gets a bare pointer with no length, so the text needs its own zero; a zero inside the
  // chunk ends the text sooner.
  text.push_back(0);
  const qfuzz::Bytes file = in.Rest();

  polyglot::TranslationTable* table = polyglot::NewTable();
  if (!table) return 0;
  polyglot::Status status = polyglot::Status::kOk;
  // A null image skips the copy and FinishLoad together, and the look-ups below then run on a
  // table that was never filled.
  if (char* image = polyglot::BeginLoad(*table, file.size(), status)) {
    if (!file.empty()) std::memcpy(image, file.data(), file.size());
    polyglot::FinishLoad(*table, file.size(), cp);
  }
  const polyglot::PortableMatcher matcher(cp);
  polyglot::Lookup(*table, reinterpret_cast<const char*>(text.data()), matcher);
  // Looking up the table's own keys reaches matches that a random text would seldom hit. The walk
  // starts at the second node, and a null pairs pointer gives no rounds. The keys belong to the
  // table, so this has to come before FreeTable.
  for (const polyglot::PairNode* node = table->pairs ? table->pairs->next : nullptr; node; node = node->next)
    polyglot::Lookup(*table, node->key, matcher);
  polyglot::FreeTable(table);
  return 0;
}

void qfuzz::WriteSeeds(Seeds& seeds) {
  const struct {
    std::uint8_t codePage;
    const char* text;
    const char* file;
  } kSeeds[] = {
      {0, "Cancel", "translation/testdata/messages/fr/UI.msg"},
      {1, "Print", "translation/testdata/messages/ja/UI.msg"},
      {0, "OK", "translation/testdata/messages/he/UI.msg"},
  };
  for (const auto& s : kSeeds) {
    Bytes seed;
    PutU8(&seed, s.codePage);
    PutChunk(&seed, Bytes(s.text, s.text + std::strlen(s.text)));
    // The file goes last and without a length, because the target takes it with Rest().
    const Bytes file = Seeds::SourceFile(s.file);
    PutBytes(&seed, file.data(), file.size());
    seeds.Add(seed);
  }
}
