// What Polyglot's export files share: the platform's comparison and the
// look-up of one text in a caller's buffer.
#pragma once

#include <windows.h>

#include "translation/polyglot/core/translation_table.h"

namespace polyglot::shell {

// Case-insensitive as the platform compares in the user's locale.
class PlatformMatcher final : public Matcher {
 public:
  bool Equal(const char* key, const char* text) const override { return lstrcmpiA(key, text) == 0; }
};

HRESULT ToResult(Status status);

// TranslateString's body: text in a buffer of *length bytes.
HRESULT Translate(const TranslationTable& table, char* text, int* length);

}  // namespace polyglot::shell
