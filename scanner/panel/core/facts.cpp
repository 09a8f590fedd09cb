// Operating-system codes, language classes and the panel's folders.
#include "scanner/panel/core/facts.h"

#include <cctype>
#include <iterator>

namespace panel {
namespace {

// Classifies the operating system and language as numeric codes, recognises the host program by
// its path and builds two folder paths. OsCode picks a helper by platform, and the helper compares
// major, minor and service pack text without regard to case. DataFolder depends on that code:
// results up to kLastWindows9xCode keep data in the install folder.
bool EqualNoCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return i == a.size() && b[i] == 0;
}

std::uint32_t Windows9xCode(const OsVersion& v) {
  // Version 4.0 falls to the first group, 4.10 to the second, where it gives 16 unless the service
  // pack text matches.
  const bool second = v.major > 4 || (v.major == 4 && v.minor != 0);
  if (second) {
    if (EqualNoCase(v.servicePack, " A ")) return 32;
    if (EqualNoCase(v.servicePack, "Beta 2 Refresh")) return 64;
    return 16;
  }
  if (EqualNoCase(v.servicePack, "b")) return 2;
  if (EqualNoCase(v.servicePack, "c")) return 4;
  return 1;
}

std::uint32_t NtCode(const OsVersion& v) {
  if (v.major < 4) return 256;
  if (v.major == 4) return 512;
  switch (v.minor) {
    case 0: return 4096;
    case 1: return 8192;
    case 2: return 12288;
    default: return 0;
  }
}

// Primary language -> class.
struct LanguageRow {
  std::uint8_t primary;
  std::uint32_t languageClass;
};
constexpr LanguageRow kLanguages[] = {
    {0x07, 16},   {0x09, 1},    {0x0A, 32},  {0x0C, 8},   {0x0D, 1024}, {0x10, 64},
    {0x11, 128},  {0x12, 256},  {0x19, 512}, {0x01, 2048},
};

}  // namespace

std::uint32_t OsCode(const OsVersion& version) {
  switch (version.platform) {
    case OsVersion::kWindows9x: return Windows9xCode(version);
    case OsVersion::kWindowsNT: return NtCode(version);
    default: return 0;
  }
}

std::uint32_t LanguageClass(std::uint16_t languageId) {
  const std::uint8_t primary = languageId & 0xFF;
  // Handled before the table because the low byte alone cannot split this language: 2052 (0x0804)
  // gives 2, while 1028 (0x0404) gives 4.
  if (primary == 0x04) return languageId == 2052 ? 2 : 4;
  for (const LanguageRow& row : kLanguages)
    if (row.primary == primary) return row.languageClass;
  return 1;
}

bool IsThaiSetting(const std::string& localeLanguage) { return EqualNoCase(localeLanguage, "THA"); }

std::string HostFileName(const std::string& processPath) {
  const std::size_t slash = processPath.find_last_of('\\');
  std::string name = slash == std::string::npos ? processPath : processPath.substr(slash + 1);
  // Leaves one byte of a 32-byte field for the terminating zero.
  if (name.size() > 31) name.resize(31);
  return name;
}

bool IsHostProgram(const std::string& processPath) {
  std::string name = HostFileName(processPath);
  if (name.size() > 11) name.resize(11);
  return EqualNoCase(name, "corvina.exe");
}

std::string InstallFolder(SystemFacts& facts) {
  std::string product;
  // A failed read and an empty value both fall back to the default, so the path has no empty
  // component.
  if (!facts.InstallPathValue(&product) || product.empty()) product = kDefaultProduct;
  if (product.size() > 128) product.resize(128);
  return facts.WindowsFolder() + "\\Twain_32\\" + product + "\\TX6200";
}

std::string DataFolder(SystemFacts& facts, const std::string& installFolder) {
  if (OsCode(facts.Version()) <= kLastWindows9xCode) return installFolder;
  std::string personal;
  // Without a personal folder the data goes beside the installation.
  if (!facts.PersonalFolder(&personal)) return installFolder;
  return personal + "\\Vega6\\TX6200";
}

}  // namespace panel
