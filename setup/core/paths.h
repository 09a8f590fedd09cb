// Path arithmetic of the set-up libraries: ANSI paths in 260-byte buffers,
// joined only when the whole result fits.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace qsetup {

// MAX_PATH: every path buffer of the set-up holds this many bytes, the
// terminator included.
constexpr std::size_t kMaxPath = 260;

bool IsSeparator(char c);

// The parts one after another; false (and `out` left alone) when the result
// would not fit in a kMaxPath buffer.
bool Concat(std::string* out, std::initializer_list<std::string_view> parts);

// `folder` and `name` with one separator between them (none added when the
// folder is empty or already ends in one); false when it would not fit.
bool JoinPath(std::string* out, std::string_view folder, std::string_view name);

// `base` and the parts below it, joined as JoinPath joins; empty when the
// base or any part is empty or the whole would not fit.
std::string PathBelow(std::string_view base, std::initializer_list<std::string_view> parts);

// The path without its trailing separators.
std::string_view StripTrailingSeparators(std::string_view path);

// The path without trailing separators and without its last `count`
// components; false when the path has fewer components than that to drop
// and something before them (a bare "E:" is not a folder to build on).
bool DropComponents(std::string_view path, int count, std::string* out);

// parent: one component dropped (root\Printer of root\Printer\Win2KXP);
// root: two (the media root).
inline bool ParentOf(std::string_view path, std::string* out) { return DropComponents(path, 1, out); }
inline bool RootOf(std::string_view path, std::string* out) { return DropComponents(path, 2, out); }

// The folder of a file path: everything before its last separator.
bool FolderOfFile(std::string_view path, std::string* out);

// ASCII case-insensitive search and comparison.
bool ContainsNoCase(std::string_view text, std::string_view word);
bool EqualNoCase(std::string_view a, std::string_view b);

// A language folder name from Inst.ini names one folder beside it: empty,
// over-long, or with a separator, a drive colon or ".." it counts as no name.
bool IsPlainFolderName(std::string_view name);

}  // namespace qsetup
