// Inst.ini: the language folder of the system's default language, read from
// section "Polyglot" the way the profile functions read an INI file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qsetup {

// "%04x" of the language id: "0409", "0804".
std::string LanguageKey(std::uint16_t language_id);

// The value of the language's key in [Polyglot] of the file's text (section
// and key ignore case, blanks around them and the value are dropped, one
// pair of enclosing quotes too), or empty when there is none or it is not a
// plain folder name.
std::string LanguageFolder(std::string_view ini_text, std::uint16_t language_id);

}  // namespace qsetup
