// Line-by-line translation of user-interface texts through INI message files:
// the part of Lingua that knows no Windows (the shell supplies profile reads).
#pragma once

#include <cstddef>
#include <cstdint>

#include "translation/common/code_page.h"

namespace lingua {

// Result buffer of TransString2LocalA/W and the buffer of every profile read.
constexpr std::size_t kResultChars = 1024;
// Longest line that is looked up; longer lines are never keys of a message file.
constexpr std::size_t kLineMax = kResultChars - 1;
// Longest path (terminator included) made from the message file's folder and
// a [langset] file name, as the platform's path functions allow.
constexpr std::size_t kPathMax = 260;

// One read of a private profile: [section] key of file into out (size
// characters, terminator included). Where the file, the section or the key
// is not there, the default is copied less its trailing blanks, as the
// platform's profile functions do; an empty value gives an empty result.
// Returns the characters copied, without the terminator.
template <class Ch>
class ProfileReader {
 public:
  virtual std::size_t Read(const Ch* file, const Ch* section, const Ch* key, const Ch* fallback, Ch* out,
                           std::size_t size) = 0;

 protected:
  ~ProfileReader() = default;
};

template <class Ch>
struct Context {
  ProfileReader<Ch>& profile;
  const trtext::LeadBytes& codePage;  // ignored for UTF-16
  std::uint16_t language;
};

// The language as the key of [langset]: four lower-case hex digits.
template <class Ch>
void FormatLanguageKey(std::uint16_t language, Ch (&key)[5]);

// Translation of one line: the length of the text written to out, or 0 when
// the line stays as it is (no [langset] entry, an empty value, or a path that
// cannot be made). A line the translation file lacks comes back as the
// profile read's default: the line less its trailing blanks.
template <class Ch>
std::size_t LookupLine(const Context<Ch>& ctx, const Ch* languageKey, const Ch* line, Ch* out, std::size_t size,
                       const Ch* messageFile);

// Translates text line by line into out (cap characters, terminator
// included): the form of TransString2LocalA/W. A result that does not fit is
// cut at a character boundary; out is always terminated when cap > 0.
template <class Ch>
void TranslateToBuffer(const Context<Ch>& ctx, const Ch* text, Ch* out, std::size_t cap, const Ch* messageFile);

// The form of TranslateStringA/W: returns 1 with the whole translation in
// out; 0 as soon as the source characters taken so far (newlines not
// counted) reach outLen, or when the translation does not fit in outLen
// characters with its terminator. With 0, out holds what was translated
// until then, cut at a character boundary and terminated.
template <class Ch>
int TranslateCounted(const Context<Ch>& ctx, const Ch* text, Ch* out, std::size_t outLen, const Ch* messageFile);

// The file a [langset] value names, joined to the message file's folder:
// returns the path's length, or 0 when the name is empty, is not relative
// (a drive or a leading separator) or the path would not fit in outSize.
template <class Ch>
std::size_t JoinLangsetPath(const trtext::LeadBytes& cp, const Ch* messageFile, const Ch* name, std::size_t nameLen,
                            Ch* out, std::size_t outSize);

}  // namespace lingua
