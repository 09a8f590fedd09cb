// Test helper (Windows): what a text of the sample message files becomes in
// a language, from the same table the generator writes them from.
#pragma once

#include <string>

namespace trtest {

enum class Lang { kFrench, kJapanese, kHebrew };

// The translation of english in lang (UTF-16), or english itself when the
// table has none.
std::wstring Expected(const char* english, Lang lang);

}  // namespace trtest
