// Scanning of a pair message file image: quote counting across lines and
// the unescaping of keys and values.
#pragma once

#include <cstddef>

#include "translation/common/code_page.h"

namespace polyglot {

// Calls store(key, value) for each pair found in image[0, size) (the scan
// also ends at a NUL byte), with key and value terminated in place but not
// yet unescaped. store returns false to stop the scan.
template <class Store>
void ScanPairs(char* image, std::size_t size, const trtext::LeadBytes& cp, Store&& store);

// Replaces the escapes \n, \t, \", \v and \a in place, one kind after the
// other, stepping by character; returns the new length.
std::size_t Unescape(char* text, const trtext::LeadBytes& cp);

template <class Store>
void ScanPairs(char* image, std::size_t size, const trtext::LeadBytes& cp, Store&& store) {
  char* end = image + size;
  char* quotes[4] = {};
  int count = 0;  // counted quotes since the last stored pair; 5 means "more than four"
  bool afterBackslash = false;
  char* p = image;
  for (;;) {
    bool atEnd = p >= end || *p == '\0';
    if (atEnd || *p == '\n') {
      // Quotes pair up across lines: only a line end with exactly four
      // counted quotes stores a pair and starts the count again.
      if (count == 4) {
        *quotes[1] = '\0';
        *quotes[3] = '\0';
        count = 0;
        if (!store(quotes[0] + 1, quotes[2] + 1)) return;
      }
      if (atEnd) return;
      afterBackslash = false;
      ++p;
      continue;
    }
    std::size_t step = trtext::CharBytes(cp, p, end);
    if (*p == '"' && !afterBackslash) {
      if (count < 4) quotes[count] = p;
      if (count < 5) ++count;
    }
    afterBackslash = step == 1 && *p == '\\';
    p += step;
  }
}

}  // namespace polyglot
