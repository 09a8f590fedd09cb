// Where a [langset] entry points: its file name joined to the folder of the
// message file, bounded as the platform's path functions are.
#include <cstring>

#include "translation/lingua/core/char_step.h"
#include "translation/lingua/core/lingua_core.h"

namespace lingua {
namespace {

using detail::IsSeparator;
using detail::Step;

// Length of the folder part of path (the file name removed): up to the last
// separator, keeping it when it is the root ("\", "C:\"), or "C:" for a
// drive-relative name, or 0 when there is no folder.
template <class Ch>
std::size_t FolderLength(const trtext::LeadBytes& cp, const Ch* path) {
  std::size_t len = trtext::Length(path);
  std::size_t lastSep = len;  // none
  for (std::size_t i = 0; i < len; i += Step(cp, path + i)) {
    if (IsSeparator(path[i])) lastSep = i;
  }
  bool drive = len >= 2 && path[1] == Ch(':');
  if (lastSep == len) return drive ? 2 : 0;
  if (lastSep == 0) return 1;
  if (drive && lastSep == 2) return 3;
  return lastSep;
}

// True when the last character (not byte: a trail byte may equal '\') of
// s[0..len) is a separator or the colon of a bare drive.
template <class Ch>
bool EndsWithSeparator(const trtext::LeadBytes& cp, const Ch* s, std::size_t len) {
  std::size_t last = len;
  for (std::size_t i = 0; i < len; i += Step(cp, s + i)) last = i;
  if (last == len) return false;
  return IsSeparator(s[last]) || (len == 2 && s[1] == Ch(':'));
}

}  // namespace

template <class Ch>
std::size_t JoinLangsetPath(const trtext::LeadBytes& cp, const Ch* messageFile, const Ch* name, std::size_t nameLen,
                            Ch* out, std::size_t outSize) {
  if (outSize == 0 || nameLen == 0) return 0;
  // The entry names a file beside the message file; a drive, a share or a
  // rooted name would send the read elsewhere.
  if (IsSeparator(name[0]) || (nameLen >= 2 && name[1] == Ch(':'))) return 0;
  std::size_t folder = FolderLength(cp, messageFile);
  bool sep = folder > 0 && !EndsWithSeparator(cp, messageFile, folder);
  std::size_t total = folder + (sep ? 1 : 0) + nameLen;
  if (total + 1 > outSize || total + 1 > kPathMax) return 0;
  std::memcpy(out, messageFile, folder * sizeof(Ch));
  std::size_t pos = folder;
  if (sep) out[pos++] = Ch('\\');
  std::memcpy(out + pos, name, nameLen * sizeof(Ch));
  out[total] = Ch(0);
  return total;
}

template std::size_t JoinLangsetPath<char>(const trtext::LeadBytes&, const char*, const char*, std::size_t, char*,
                                           std::size_t);
template std::size_t JoinLangsetPath<char16_t>(const trtext::LeadBytes&, const char16_t*, const char16_t*, std::size_t,
                                               char16_t*, std::size_t);
#if defined(_WIN32)
template std::size_t JoinLangsetPath<wchar_t>(const trtext::LeadBytes&, const wchar_t*, const wchar_t*, std::size_t,
                                              wchar_t*, std::size_t);
#endif

}  // namespace lingua
