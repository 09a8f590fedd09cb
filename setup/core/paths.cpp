// Path arithmetic of the set-up libraries.
#include "setup/core/paths.h"

namespace qsetup {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool Concat(std::string* out, std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (std::string_view p : parts) size += p.size();
  // The size leaves out the terminator, so 259 characters are the most that fit.
  if (size >= kMaxPath) return false;
  // Built apart from `out` and moved there last, so the parts may be views into the very string
  // `out` points to.
  std::string result;
  result.reserve(size);
  for (std::string_view p : parts) result.append(p);
  *out = std::move(result);
  return true;
}

bool JoinPath(std::string* out, std::string_view folder, std::string_view name) {
  const bool needs_separator = !folder.empty() && !IsSeparator(folder.back());
  return Concat(out, {folder, needs_separator ? std::string_view("\\") : std::string_view(), name});
}

std::string PathBelow(std::string_view base, std::initializer_list<std::string_view> parts) {
  // An empty base must fail here, because JoinPath would accept it and turn the parts into a
  // relative path.
  if (base.empty() || base.size() >= kMaxPath) return std::string();
  std::string path(base);
  for (std::string_view part : parts) {
    std::string next;
    // One empty or over-long part voids the whole path; a shortened path would name a different
    // folder.
    if (part.empty() || !JoinPath(&next, path, part)) return std::string();
    path = std::move(next);
  }
  return path;
}

std::string_view StripTrailingSeparators(std::string_view path) {
  while (!path.empty() && IsSeparator(path.back())) path.remove_suffix(1);
  return path;
}

bool DropComponents(std::string_view path, int count, std::string* out) {
  std::string_view rest = StripTrailingSeparators(path);
  for (int i = 0; i < count; ++i) {
    std::size_t cut = rest.size();
    while (cut > 0 && !IsSeparator(rest[cut - 1])) --cut;
    if (cut == 0) return false;  // no separator left: nothing to drop to
    rest = StripTrailingSeparators(rest.substr(0, cut - 1));
    // Nothing but separators stood before the component, as in \Printer, so there is no folder to
    // return.
    if (rest.empty()) return false;
  }
  // Checked on the result, not the input: an over-long path is accepted when what remains after
  // the drop fits.
  if (rest.size() >= kMaxPath) return false;
  out->assign(rest);
  return true;
}

bool FolderOfFile(std::string_view path, std::string* out) {
  std::size_t cut = path.size();
  while (cut > 0 && !IsSeparator(path[cut - 1])) --cut;
  if (cut == 0) return false;
  const std::string_view folder = StripTrailingSeparators(path.substr(0, cut - 1));
  if (folder.empty() || folder.size() >= kMaxPath) return false;
  out->assign(folder);
  return true;
}

namespace {
// Folds only A to Z and leaves other bytes as they are, so the result does not depend on the
// locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool ContainsNoCase(std::string_view text, std::string_view word) {
  if (word.size() > text.size()) return false;
  // The bound lets the last window end exactly at the end of the text. An empty word is found at
  // once in any text, so callers have to rule it out themselves.
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    if (EqualNoCase(text.substr(i, word.size()), word)) return true;
  }
  return false;
}

bool IsPlainFolderName(std::string_view name) {
  if (name.empty() || name.size() >= kMaxPath) return false;
  // Refuses two dots anywhere, so a name like a..b is turned down along with the parent folder.
  if (name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    if (IsSeparator(c) || c == ':') return false;
  }
  return true;
}

}  // namespace qsetup
