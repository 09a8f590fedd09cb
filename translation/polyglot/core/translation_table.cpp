// The pair list of a translation table: loading from a file image and
// whole-text look-up.
#include "translation/polyglot/core/translation_table.h"

#include <cstring>

#include "shared/memory.h"
#include "translation/polyglot/core/pair_scan.h"

namespace polyglot {
namespace {

void FreePairs(TranslationTable& table) {
  PairNode* node = table.pairs;
  while (node != nullptr) {
    PairNode* next = node->next;
    mem::HeapFree0(node);
    node = next;
  }
  table.pairs = nullptr;
}

void Clear(TranslationTable& table) {
  FreePairs(table);
  mem::HeapFree0(table.image);
  table.image = nullptr;
}

PairNode* NewNode() { return static_cast<PairNode*>(mem::HeapAlloc0(sizeof(PairNode))); }

// Before the first node whose key is at least as long, so that of two equal
// keys the one stored later is found first.
void Insert(PairNode* head, PairNode* node) {
  PairNode* at = head;
  while (at->next != nullptr && at->next->keyLength < node->keyLength) at = at->next;
  node->next = at->next;
  at->next = node;
}

}  // namespace

bool PortableMatcher::Equal(const char* key, const char* text) const {
  for (;;) {
    std::size_t step = trtext::CharBytes(cp_, key);
    if (step == 0 || *text == '\0') return *key == *text;
    if (step == 2) {
      if (key[0] != text[0] || key[1] != text[1]) return false;
    } else {
      char a = *key, b = *text;
      if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
      if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
      if (a != b) return false;
    }
    key += step;
    text += step;
  }
}

TranslationTable* NewTable() {
  return static_cast<TranslationTable*>(mem::HeapAlloc0(sizeof(TranslationTable)));
}

void FreeTable(TranslationTable* table) {
  if (table == nullptr) return;
  Clear(*table);
  mem::HeapFree0(table);
}

char* BeginLoad(TranslationTable& table, std::uint64_t size, Status& status) {
  if (size > kMaxFileSize) {
    status = Status::kFail;
    return nullptr;
  }
  Clear(table);
  // Two bytes more than the file: the scan and the last value always find
  // a terminator.
  table.image = static_cast<char*>(mem::HeapAlloc0(static_cast<std::size_t>(size) + 2));
  status = table.image != nullptr ? Status::kOk : Status::kOutOfMemory;
  return table.image;
}

void AbandonLoad(TranslationTable& table) { Clear(table); }

Status FinishLoad(TranslationTable& table, std::uint64_t size, const trtext::LeadBytes& cp) {
  if (table.image == nullptr) return Status::kFail;
  Status status = Status::kOk;
  ScanPairs(table.image, static_cast<std::size_t>(size), cp, [&](char* key, char* value) {
    std::size_t keyLength = Unescape(key, cp);
    std::size_t valueLength = Unescape(value, cp);
    if (table.pairs == nullptr) table.pairs = NewNode();
    PairNode* node = table.pairs != nullptr ? NewNode() : nullptr;
    if (node == nullptr) {
      status = Status::kOutOfMemory;
      return false;
    }
    node->key = key;
    node->value = value;
    node->keyLength = static_cast<std::int32_t>(keyLength);
    node->valueLength = static_cast<std::int32_t>(valueLength);
    Insert(table.pairs, node);
    return true;
  });
  return status;
}

const PairNode* Lookup(const TranslationTable& table, const char* text, const Matcher& matcher) {
  if (table.image == nullptr || table.pairs == nullptr || text == nullptr) return nullptr;
  std::size_t n = std::strlen(text);
  for (const PairNode* node = table.pairs->next; node != nullptr; node = node->next) {
    std::size_t keyLength = static_cast<std::size_t>(node->keyLength);
    if (keyLength > n) return nullptr;
    if (keyLength == n && matcher.Equal(node->key, text)) return node;
  }
  return nullptr;
}

Status TranslateInPlace(const TranslationTable& table, char* text, int* length, const Matcher& matcher) {
  const PairNode* node = Lookup(table, text, matcher);
  if (node == nullptr || length == nullptr) return Status::kFail;
  // The caller's buffer is *length bytes; a value that does not fit leaves
  // the English text in place rather than running past it.
  if (*length <= 0 || node->valueLength >= *length) return Status::kFail;
  std::memcpy(text, node->value, static_cast<std::size_t>(node->valueLength) + 1);
  *length = node->valueLength;
  return Status::kOk;
}

}  // namespace polyglot
