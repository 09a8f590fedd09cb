// A private-profile reader for the core tests (see ini_reader.h).
#include "translation/lingua/tests/ini_reader.h"

#include <fstream>
#include <iterator>
#include <string>

#include "shared/profile_text.h"

namespace linguatest {
namespace {

// Imitates the Windows private-profile reads on top of standard file streams, so the core can be
// tested without the platform. Both Read overloads go to ReadProfile, which opens the file,
// decodes its bytes to the wanted character type, searches the text and copies out either the
// value or the default. Nothing is cached between calls; the only state is the counter of opened
// files.
template <class Ch>
using Str = std::basic_string<Ch>;

// Narrow path of the file (the wide form's paths are plain ASCII in the
// tests). Paths are joined with backslashes as on Windows; natively they
// become slashes.
template <class Ch>
std::string NarrowPath(const Ch* file) {
  std::string path;
  for (; *file != Ch(0); ++file) {
    char c = static_cast<char>(*file);
#if !defined(_WIN32)
    if (c == '\\') c = '/';
#endif
    path.push_back(c);
  }
  return path;
}

template <class Ch>
Str<Ch> Decode(const std::string& bytes);

template <>
Str<char> Decode<char>(const std::string& bytes) {
  return bytes;
}

template <>
Str<char16_t> Decode<char16_t>(const std::string& bytes) {
  Str<char16_t> text;
  // The casts matter where char is signed: there the byte 0xFF would compare as -1 and the mark
  // would never match.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    // Starts after the mark and joins pairs low byte first: 50 00 becomes 0x0050, 'P'. An odd last
    // byte is dropped.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
  } else {
    // Going through unsigned char keeps high bytes positive: 0xE9 becomes 0x00E9, not 0xFFE9.
    for (unsigned char b : bytes) text.push_back(b);
  }
  return text;
}

// The default as the platform gives it: without its trailing blanks.
template <class Ch>
std::size_t CopyDefault(const Ch* fallback, Ch* out, std::size_t size) {
  std::size_t n = 0;
  while (fallback[n] != Ch(0)) ++n;
  while (n > 0 && fallback[n - 1] == Ch(' ')) --n;
  // Relies on size being at least 1, which ReadProfile checks first; with 0 the subtraction would
  // wrap around.
  if (n > size - 1) n = size - 1;
  for (std::size_t i = 0; i < n; ++i) out[i] = fallback[i];
  out[n] = Ch(0);
  return n;
}

template <class Ch>
std::size_t ReadProfile(const Ch* file, const Ch* section, const Ch* key, const Ch* fallback, Ch* out,
                        std::size_t size, int& reads) {
  if (size == 0) return 0;
  out[0] = Ch(0);
  std::ifstream in(NarrowPath(file), std::ios::binary);
  if (!in) return CopyDefault(fallback, out, size);
  // Counted only once the file is open, so a missing file does not show up in reads.
  ++reads;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Str<Ch> text = Decode<Ch>(bytes);
  Str<Ch> value;
  if (profile::FindValue<Ch>(text, section, key, &value)) {
    // With size 4, "Imprimer" is cut to "Imp" and 3 is returned; the terminator takes the last
    // place.
    std::size_t n = value.size() < size - 1 ? value.size() : size - 1;
    value.copy(out, n);
    out[n] = Ch(0);
    return n;
  }
  return CopyDefault(fallback, out, size);
}

}  // namespace

std::size_t IniReader::Read(const char* file, const char* section, const char* key, const char* fallback, char* out,
                            std::size_t size) {
  return ReadProfile(file, section, key, fallback, out, size, reads);
}

std::size_t IniReader::Read(const char16_t* file, const char16_t* section, const char16_t* key,
                            const char16_t* fallback, char16_t* out, std::size_t size) {
  return ReadProfile(file, section, key, fallback, out, size, reads);
}

}  // namespace linguatest
