// The table of quoted text pairs behind a Polyglot handle: loading a pair
// message file image, and whole-text look-up. No Windows here; the shell
// opens the file and supplies the platform's comparison.
#pragma once

#include <cstddef>
#include <cstdint>

#include "translation/common/code_page.h"

namespace polyglot {

// One stored pair; key and value point into the file image, terminated in
// place. Lengths are after unescaping.
struct PairNode {
  char* key;
  char* value;
  std::int32_t keyLength;
  std::int32_t valueLength;
  PairNode* next;
};

// What a handle points to. `pairs` is an empty head node in front of the
// pairs, null before the first pair is stored; the list is ordered by key
// length, shortest first.
struct TranslationTable {
  char* image;
  PairNode* pairs;
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(PairNode) == 20, "PairNode layout");
static_assert(offsetof(PairNode, keyLength) == 8 && offsetof(PairNode, next) == 16, "PairNode layout");
static_assert(sizeof(TranslationTable) == 8, "TranslationTable layout");
#endif

enum class Status { kOk, kFail, kOutOfMemory };

// Pair files are a few kilobytes; anything above this is not one.
constexpr std::uint64_t kMaxFileSize = 16u << 20;

// Case-insensitive equality of two terminated texts of equal length.
class Matcher {
 public:
  virtual bool Equal(const char* key, const char* text) const = 0;

 protected:
  ~Matcher() = default;
};

// ASCII case folding that leaves two-byte characters alone (their trail
// bytes may look like letters).
class PortableMatcher final : public Matcher {
 public:
  explicit PortableMatcher(const trtext::LeadBytes& cp) : cp_(cp) {}
  bool Equal(const char* key, const char* text) const override;

 private:
  const trtext::LeadBytes& cp_;
};

// nullptr when memory runs out.
TranslationTable* NewTable();
// Frees the table with its image and pairs; nullptr is ignored.
void FreeTable(TranslationTable* table);

// Loading, around the shell's file read:
// BeginLoad refuses sizes above kMaxFileSize (kFail, the table as it was);
// otherwise drops the table's image and pairs and returns a zero-filled
// image of size + 2 bytes for the file (nullptr and kOutOfMemory when it
// cannot be had, the table then empty). AbandonLoad drops the image after a
// short read. FinishLoad scans the image for pairs: kOk, or kOutOfMemory
// when a node cannot be had (the pairs stored until then stay).
char* BeginLoad(TranslationTable& table, std::uint64_t size, Status& status);
void AbandonLoad(TranslationTable& table);
Status FinishLoad(TranslationTable& table, std::uint64_t size, const trtext::LeadBytes& cp);

// The value whose key equals text as a whole, or nullptr (no image, no
// pair, null text, or no such key). When keys repeat, the last stored wins.
const PairNode* Lookup(const TranslationTable& table, const char* text, const Matcher& matcher);

// TranslateString: on a match whose value fits the capacity *length
// (terminator included) copies the value over text, stores its length in
// *length and returns kOk; otherwise kFail with text and *length untouched.
Status TranslateInPlace(const TranslationTable& table, char* text, int* length, const Matcher& matcher);

}  // namespace polyglot
