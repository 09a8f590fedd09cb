// Translation of a text line by line: the [langset] look-up of each line and
// the assembly of the result within its buffer.
#include <cstring>

#include "translation/lingua/core/char_step.h"
#include "translation/lingua/core/lingua_core.h"

namespace lingua {
namespace {

// Translates a text line by line: TranslateToBuffer and TranslateCounted set a Writer over the
// caller's buffer and run TranslateLines, which passes lines to LookupLine and appends either the
// translation or the source line. LookupLine needs two profile reads: the message file's langset
// section names the translation file for the language, and that file is then read with the line
// itself as the key. The Writer keeps the result terminated and remembers a cut, which
// TranslateCounted turns into its return value.
template <class Ch>
constexpr Ch kLangset[] = {Ch('l'), Ch('a'), Ch('n'), Ch('g'), Ch('s'), Ch('e'), Ch('t'), Ch(0)};

// Appends within a buffer of cap characters; what does not fit is cut at a
// character boundary, and nothing is appended after a cut.
template <class Ch>
class Writer {
 public:
  // Terminates the buffer at once, so out is a valid empty string even if nothing is appended;
  // with a cap of 0 it is not touched.
  Writer(const trtext::LeadBytes& cp, Ch* out, std::size_t cap) : cp_(cp), out_(out), cap_(cap) {
    if (cap_ > 0) out_[0] = Ch(0);
  }

  void Append(const Ch* s, std::size_t n) {
    // Once cut, even a piece that would fit is refused, so the result stays a prefix of the full
    // translation. With a cap of 0, any non-empty piece counts as a cut.
    if (cut_ || cap_ == 0) {
      cut_ = cut_ || n > 0;
      return;
    }
    // One character is held back for the terminator: a cap of 10 with len_ at 6 leaves room for 3.
    std::size_t room = cap_ - 1 - len_;
    std::size_t take = n;
    if (n > room) {
      take = trtext::FitChars(cp_, s, n, room);
      cut_ = true;
    }
    std::memcpy(out_ + len_, s, take * sizeof(Ch));
    len_ += take;
    out_[len_] = Ch(0);
  }

  bool cut() const { return cut_; }

 private:
  const trtext::LeadBytes& cp_;
  Ch* out_;
  std::size_t cap_;
  // While cap_ > 0, len_ stays at most cap_ - 1 and out_[len_] is the terminator.
  std::size_t len_ = 0;
  bool cut_ = false;
};

// The shared loop. countLimit 0 switches the source count off. Returns false
// when the count stopped the translation.
template <class Ch>
bool TranslateLines(const Context<Ch>& ctx, const Ch* text, const Ch* messageFile, Writer<Ch>& w,
                    std::size_t countLimit, bool counted) {
  Ch languageKey[5];
  FormatLanguageKey(ctx.language, languageKey);
  Ch line[kLineMax + 1];
  Ch translated[kResultChars];
  std::size_t count = 0;
  const Ch* p = text;
  for (;;) {
    const Ch* end = p;
    while (*end != Ch(0) && *end != Ch('\n')) ++end;
    std::size_t lineLen = static_cast<std::size_t>(end - p);
    // The flag turns counting on; with it set, a countLimit of 0 stops even an empty text. The
    // test comes before the line is written: with a limit of 5, "ab\ncd" counts 2, then 4 and
    // passes, while "ab\ncde" reaches 5 and stops with only the first line and its newline in out.
    if (counted) {
      count += lineLen;
      if (count >= countLimit) return false;
    }
    std::size_t got = 0;
    // Empty lines and lines longer than any key stay as they are.
    if (lineLen > 0 && lineLen <= kLineMax && messageFile != nullptr) {
      // The key must be terminated, but a line inside the text ends at a newline, hence the copy.
      std::memcpy(line, p, lineLen * sizeof(Ch));
      line[lineLen] = Ch(0);
      got = LookupLine(ctx, languageKey, line, translated, kResultChars, messageFile);
    }
    if (got > 0) {
      w.Append(translated, got);
    } else {
      w.Append(p, lineLen);
    }
    // The newline is added only when another line follows, so the result keeps the line structure
    // of the source; a text ending in a newline takes one last pass with an empty line.
    if (*end == Ch(0)) return true;
    const Ch newline = Ch('\n');
    w.Append(&newline, 1);
    p = end + 1;
  }
}

}  // namespace

template <class Ch>
void FormatLanguageKey(std::uint16_t language, Ch (&key)[5]) {
  static const char kHex[] = "0123456789abcdef";
  // The highest digit comes first: 0x0409 shifted by 12, 8, 4 and 0 gives "0409".
  for (int i = 0; i < 4; ++i) key[i] = Ch(kHex[(language >> (12 - 4 * i)) & 15]);
  key[4] = Ch(0);
}

template <class Ch>
std::size_t LookupLine(const Context<Ch>& ctx, const Ch* languageKey, const Ch* line, Ch* out, std::size_t size,
                       const Ch* messageFile) {
  if (size == 0) return 0;
  out[0] = Ch(0);
  Ch entry[kResultChars];
  const Ch none[] = {Ch(0)};
  std::size_t entryLen = ctx.profile.Read(messageFile, kLangset<Ch>, languageKey, none, entry, kResultChars);
  if (entryLen == 0) return 0;
  // The reader's count becomes an index on the next line, so it is held within the buffer.
  if (entryLen >= kResultChars) entryLen = kResultChars - 1;
  entry[entryLen] = Ch(0);

  // "file" or "file,section"; the section defaults to the language key.
  std::size_t comma = entryLen;
  // Moves by whole characters, so a trail byte is never taken for the comma.
  for (std::size_t i = 0; i < entryLen; i += detail::Step(ctx.codePage, entry + i)) {
    if (entry[i] == Ch(',')) {
      comma = i;
      break;
    }
  }
  const Ch* section = languageKey;
  if (comma < entryLen) {
    // Splits the entry in place: "tr.ini,menu" has its comma at 6, leaving "tr.ini" as the file
    // name and "menu" as the section, with no second buffer.
    entry[comma] = Ch(0);
    section = entry + comma + 1;
  }
  Ch path[kPathMax];
  if (JoinLangsetPath(ctx.codePage, messageFile, entry, comma, path, kPathMax) == 0) return 0;
  std::size_t got = ctx.profile.Read(path, section, line, line, out, size);
  if (got >= size) got = size - 1;
  out[got] = Ch(0);
  return got;
}

template <class Ch>
void TranslateToBuffer(const Context<Ch>& ctx, const Ch* text, Ch* out, std::size_t cap, const Ch* messageFile) {
  // Callers hand an earlier result back in (a result translated again):
  // take the text out of the buffer before the buffer is cleared.
  Ch own[kResultChars];
  // Compared as integers because ordering pointers into unrelated objects is not defined by the
  // language. A text that starts anywhere inside out is caught, not just one at its start.
  auto at = reinterpret_cast<std::uintptr_t>(text);
  auto begin = reinterpret_cast<std::uintptr_t>(out);
  if (text != nullptr && at >= begin && at < begin + cap * sizeof(Ch)) {
    std::size_t n = 0;
    for (; n + 1 < kResultChars && text[n] != Ch(0); ++n) own[n] = text[n];
    own[n] = Ch(0);
    text = own;
  }
  // Built before the null test, so that a null text leaves an empty result.
  Writer<Ch> w(ctx.codePage, out, cap);
  if (text == nullptr) return;
  TranslateLines(ctx, text, messageFile, w, 0, false);
}

template <class Ch>
int TranslateCounted(const Context<Ch>& ctx, const Ch* text, Ch* out, std::size_t outLen, const Ch* messageFile) {
  if (out == nullptr) return 0;
  // Clears all outLen characters before text is read, so text must not lie inside out.
  for (std::size_t i = 0; i < outLen; ++i) out[i] = Ch(0);
  Writer<Ch> w(ctx.codePage, out, outLen);
  if (text == nullptr) return 0;
  if (!TranslateLines(ctx, text, messageFile, w, outLen, true)) return 0;
  // The source count alone is not enough: a short line can have a long translation, and only the
  // Writer knows that it was cut.
  return w.cut() ? 0 : 1;
}

// The templates are defined in this .cpp, so a character type used from another source file must
// be instantiated here or linking fails.
template void FormatLanguageKey<char>(std::uint16_t, char (&)[5]);
template void FormatLanguageKey<char16_t>(std::uint16_t, char16_t (&)[5]);
template std::size_t LookupLine<char>(const Context<char>&, const char*, const char*, char*, std::size_t, const char*);
template std::size_t LookupLine<char16_t>(const Context<char16_t>&, const char16_t*, const char16_t*, char16_t*,
                                          std::size_t, const char16_t*);
template void TranslateToBuffer<char>(const Context<char>&, const char*, char*, std::size_t, const char*);
template void TranslateToBuffer<char16_t>(const Context<char16_t>&, const char16_t*, char16_t*, std::size_t,
                                          const char16_t*);
template int TranslateCounted<char>(const Context<char>&, const char*, char*, std::size_t, const char*);
template int TranslateCounted<char16_t>(const Context<char16_t>&, const char16_t*, char16_t*, std::size_t,
                                        const char16_t*);
#if defined(_WIN32)
template void FormatLanguageKey<wchar_t>(std::uint16_t, wchar_t (&)[5]);
template std::size_t LookupLine<wchar_t>(const Context<wchar_t>&, const wchar_t*, const wchar_t*, wchar_t*,
                                         std::size_t, const wchar_t*);
template void TranslateToBuffer<wchar_t>(const Context<wchar_t>&, const wchar_t*, wchar_t*, std::size_t,
                                         const wchar_t*);
template int TranslateCounted<wchar_t>(const Context<wchar_t>&, const wchar_t*, wchar_t*, std::size_t, const wchar_t*);
#endif

}  // namespace lingua
