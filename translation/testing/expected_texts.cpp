// Test helper (Windows): translations of the sample message files.
#include "translation/testing/expected_texts.h"

#include <cstring>

#include "translation/testdata/message_texts.h"
#include "translation/testing/test_dialog.h"

namespace trtest {

// Finds the row by an exact, case-sensitive scan of the message table, so line breaks and "&"
// count.
std::wstring Expected(const char* english, Lang lang) {
  for (int i = 0; i < trmsg::kMessageTextCount; ++i) {
    const trmsg::MessageText& t = trmsg::kMessageTexts[i];
    if (std::strcmp(t.english, english) != 0) continue;
    const char* text = lang == Lang::kFrench ? t.french : lang == Lang::kJapanese ? t.japanese : t.hebrew;
    // An empty cell counts as untranslated and gives the English text back.
    return FromUtf8(*text != '\0' ? text : english);
  }
  return FromUtf8(english);
}

}  // namespace trtest
