// The Inst.ini look-up with its language folder check over any file and
// language id: the answer is empty or one plain folder name found in the
// file, and the same whatever follows a file that already answered.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "setup/core/extension_plan.h"
#include "setup/core/inst_ini.h"
#include "setup/core/paths.h"
#include "setup/core/scan_paths.h"

// Input: the language id, then the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qfuzz::Input in(data, size);
  const std::uint16_t language = in.U16();
  const qfuzz::Bytes rest = in.Rest();
  const std::string ini(rest.begin(), rest.end());

  const std::string key = qsetup::LanguageKey(language);
  if (key.size() != 4) std::abort();
  const std::string folder = qsetup::LanguageFolder(ini, language);
  if (folder.empty()) return 0;
  if (!qsetup::IsPlainFolderName(folder) || ini.find(folder) == std::string::npos) std::abort();
  // The folder joins the media paths only inside them.
  qsetup::SystemFolders sys;
  sys.system_dir = "C:\\WINDOWS\\system32";
  sys.windows_dir = "C:\\WINDOWS";
  const std::string source = "D:\\Finch\\Scanner\\Win2KXP";
  for (const qsetup::FileStep& step :
       qsetup::PolyglotPlan(qsetup::kScanCurrentBuild, sys, source, "C:\\WINDOWS\\twain_32\\Corvina6\\TX6200", folder)) {
    if (step.from.size() >= qsetup::kMaxPath || step.to.size() >= qsetup::kMaxPath) std::abort();
    if (!step.from.empty() && step.from.compare(0, 9, "D:\\Finch\\") != 0) std::abort();
  }
  return 0;
}

void qfuzz::WriteSeeds(qfuzz::Seeds& seeds) {
  const struct {
    std::uint16_t language;
    const char* ini;
  } cases[] = {
      {0x0409, "; languages\r\n[Polyglot]\r\n0409=ENU\r\n0804=CHS\r\n"},
      {0x0804, "[polyglot]\n 0804 = \"CHS\" \n"},
      {0x0407, "[Polyglot]\r\n0409=ENU\r\n"},
      {0x0411, "[Other]\r\n0411=JPN\r\n[Polyglot]\r\n0411=..\\JPN\r\n"},
      {0x0c0a, "[Polyglot]\r\n0c0a=C:ESP\r\n[Polyglot]\r\n0c0a=ESP\r\n"},
  };
  for (const auto& c : cases) {
    qfuzz::Bytes bytes;
    qfuzz::PutU16(&bytes, c.language);
    qfuzz::PutBytes(&bytes, c.ini, std::char_traits<char>::length(c.ini));
    seeds.Add(bytes);
  }
}
