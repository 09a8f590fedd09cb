// The user-interface texts of the sample message files, with their French,
// Japanese and Hebrew translations (UTF-8; an empty translation keeps the
// English text).
#pragma once

namespace trmsg {

struct MessageText {
  const char* english;
  const char* french;
  const char* japanese;
  const char* hebrew;
};

extern const MessageText kMessageTexts[];
extern const int kMessageTextCount;

}  // namespace trmsg
