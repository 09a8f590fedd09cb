// Unescaping of keys and values of pair message files.
#include "translation/polyglot/core/pair_scan.h"

#include <cstring>

namespace polyglot {
namespace {

// One pass: every backslash followed by `letter` becomes `replacement`; the
// search resumes after the replaced character.
std::size_t ReplacePass(char* text, std::size_t len, const trtext::LeadBytes& cp, char letter, char replacement) {
  std::size_t in = 0, out = 0;
  while (in < len) {
    std::size_t step = trtext::CharBytes(cp, text + in, text + len);
    if (step == 1 && text[in] == '\\' && in + 1 < len && text[in + 1] == letter) {
      text[out++] = replacement;
      in += 2;
      continue;
    }
    std::memmove(text + out, text + in, step);
    out += step;
    in += step;
  }
  text[out] = '\0';
  return out;
}

}  // namespace

std::size_t Unescape(char* text, const trtext::LeadBytes& cp) {
  // letter, replacement: in this order
  static const char kEscapes[][2] = {{'n', '\n'}, {'t', '\t'}, {'"', '"'}, {'v', '\v'}, {'a', '\a'}};
  std::size_t len = std::strlen(text);
  for (const auto& e : kEscapes) len = ReplacePass(text, len, cp, e[0], e[1]);
  return len;
}

}  // namespace polyglot
