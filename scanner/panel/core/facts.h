// The operating-system code, language class and locale facts of the panel,
// and its two folders.
#pragma once

#include <cstdint>
#include <string>

#include "scanner/panel/core/environment.h"

namespace panel {

// 1, 2, 4, 16, 32, 64 for the Windows 9x family; 256, 512, 4096, 8192,
// 12288 for NT; 0 otherwise. Codes up to 240 are the 9x family.
std::uint32_t OsCode(const OsVersion& version);
constexpr std::uint32_t kLastWindows9xCode = 240;

// 1 English and any other, 2 and 4 Chinese, 8 French, 16 German, 32
// Spanish, 64 Italian, 128 Japanese, 256 Korean, 512 Russian, 1024 Hebrew,
// 2048 Arabic.
std::uint32_t LanguageClass(std::uint16_t languageId);
constexpr bool RightToLeftClass(std::uint32_t languageClass) {
  return languageClass == 1024 || languageClass == 2048;
}
// The low byte of the language is Arabic or Hebrew.
constexpr bool RightToLeftLanguage(std::uint16_t languageId) {
  return (languageId & 0xFF) == 0x01 || (languageId & 0xFF) == 0x0D;
}

bool IsThaiSetting(const std::string& localeLanguage);

// The program is the scanner host program itself (its file name, any case).
bool IsHostProgram(const std::string& processPath);
// The program's file name after the last "\\", cut to fit the 32-byte field.
std::string HostFileName(const std::string& processPath);

std::string InstallFolder(SystemFacts& facts);
std::string DataFolder(SystemFacts& facts, const std::string& installFolder);

// Registry key of the install folder's "Path" value and its default.
constexpr const char* kScannerKey = "SOFTWARE\\Kestrel Optics\\Corvina\\V6";
constexpr const char* kDefaultProduct = "Corvina6";

}  // namespace panel
