// Lingua's look-up of texts through a message file: the [langset] entry and
// the translation file it names, read as the platform's profile functions
// read them (the test reader), in both character forms and in single-byte
// and two-byte code pages, with the result buffer and the counted form.
#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "translation/lingua/core/lingua_core.h"
#include "translation/lingua/tests/ini_reader.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    char tmpl[] = "/tmp/lingua_fuzz.XXXXXX";
    const char* made = mkdtemp(tmpl);
    return std::string(made ? made : "/tmp");
  }();
  return folder;
}

template <class Ch>
std::string Narrow(const Ch* s) {
  std::string out;
  for (; *s != Ch(0); ++s) out.push_back(*s == Ch('\\') ? '/' : static_cast<char>(*s));
  return out;
}

// Reads only the two files of the case: a [langset] entry may name any
// relative path, and the fuzzer must not wander off into the machine's
// files. Any other path reads as missing, as it would on a clean machine.
class CaseReader final : public lingua::ProfileReader<char>, public lingua::ProfileReader<char16_t> {
 public:
  std::size_t Read(const char* file, const char* section, const char* key, const char* fallback, char* out,
                   std::size_t size) override {
    return Allowed(file) ? ini_.Read(file, section, key, fallback, out, size)
                         : ini_.Read("/nonexistent/x", section, key, fallback, out, size);
  }
  std::size_t Read(const char16_t* file, const char16_t* section, const char16_t* key, const char16_t* fallback,
                   char16_t* out, std::size_t size) override {
    return Allowed(file) ? ini_.Read(file, section, key, fallback, out, size)
                         : ini_.Read(u"/nonexistent/x", section, key, fallback, out, size);
  }

 private:
  template <class Ch>
  static bool Allowed(const Ch* file) {
    const std::string path = Narrow(file);
    return path == Folder() + "/m.msg" || path == Folder() + "/t.ini";
  }
  linguatest::IniReader ini_;
};

void WriteFile(const std::string& path, const qfuzz::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

template <class Ch>
std::basic_string<Ch> Text(const qfuzz::Bytes& bytes) {
  std::basic_string<Ch> s;
  if (sizeof(Ch) == 1) {
    for (std::uint8_t b : bytes) s.push_back(static_cast<Ch>(b));
  } else {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) s.push_back(static_cast<Ch>(bytes[i] | bytes[i + 1] << 8));
  }
  // The text ends at its first terminator, as a C string does.
  return s.substr(0, s.find(Ch(0)));
}

template <class Ch>
void Translate(CaseReader& reader, const trtext::LeadBytes& cp, std::uint16_t language, const qfuzz::Bytes& text,
               std::size_t outLen) {
  const std::basic_string<Ch> t = Text<Ch>(text);
  std::basic_string<Ch> file;
  for (char c : Folder() + "/m.msg") file.push_back(static_cast<Ch>(c));
  lingua::Context<Ch> ctx{reader, cp, language};
  Ch out[lingua::kResultChars];
  lingua::TranslateToBuffer(ctx, t.c_str(), out, lingua::kResultChars, file.c_str());
  std::basic_string<Ch> counted(outLen + 1, Ch('#'));
  lingua::TranslateCounted(ctx, t.c_str(), &counted[0], outLen, file.c_str());
  if (counted[outLen] != Ch('#')) abort();  // nothing written past outLen
}

}  // namespace

// Input: language, code page (bit 0: Shift-JIS lead bytes; bit 1: the
// [langset] key of another language), the counted form's buffer length,
// the [langset] value, the text; the translation file t.ini is the rest.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qfuzz::Input in(data, size);
  const std::uint16_t language = in.U16();
  const std::uint8_t flags = in.U8();
  const std::size_t outLen = in.U16() % 1100;
  const qfuzz::Bytes value = in.Chunk();
  const qfuzz::Bytes text = in.Chunk();
  char key[5];
  lingua::FormatLanguageKey(static_cast<std::uint16_t>((flags & 2) ? language + 1 : language), key);
  qfuzz::Bytes message;
  const std::string head = std::string("[langset]\r\n") + key + "=";
  qfuzz::PutBytes(&message, head.data(), head.size());
  for (std::uint8_t b : value)
    if (b != '\n' && b != '\r' && b != 0) message.push_back(b);
  message.push_back('\r');
  message.push_back('\n');
  WriteFile(Folder() + "/m.msg", message);
  WriteFile(Folder() + "/t.ini", in.Rest());

  static const std::uint8_t kCp932[] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0};
  static const trtext::LeadBytes single;
  static const trtext::LeadBytes cp932 = trtext::LeadBytesFromRanges(kCp932, 3);
  static CaseReader reader;
  const trtext::LeadBytes& cp = (flags & 1) ? cp932 : single;
  Translate<char>(reader, cp, language, text, outLen);
  Translate<char16_t>(reader, cp, language, text, outLen);
  return 0;
}

void qfuzz::WriteSeeds(Seeds& seeds) {
  const struct {
    std::uint16_t language;
    std::uint8_t flags;
    const char* value;
    const char* text;
    const char* file;
  } kSeeds[] = {
      {0x040C, 0, "t.ini,Messages", "Print\nCancel\nUnknown  ", "translation/testdata/messages/QV28FRA.INI"},
      {0x0411, 1, "t.ini", "OK\nHelp\n", "translation/testdata/messages/QV28JPN.INI"},
      {0x040D, 0, "t.ini,Messages", "Print Settings", "translation/testdata/messages/QV28HEB.INI"},
  };
  for (const auto& s : kSeeds) {
    Bytes seed;
    PutU16(&seed, s.language);
    PutU8(&seed, s.flags);
    PutU16(&seed, 64);
    PutChunk(&seed, Bytes(s.value, s.value + std::strlen(s.value)));
    PutChunk(&seed, Bytes(s.text, s.text + std::strlen(s.text)));
    const Bytes file = Seeds::SourceFile(s.file);
    PutBytes(&seed, file.data(), file.size());
    seeds.Add(seed);
  }
}
