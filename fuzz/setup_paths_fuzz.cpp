// The set-up's path arithmetic over outside text: the source folders from
// any INF path, AutoRunPatch value and source-list entry, the extension's
// steps built on them, and the Inst.ini look-up over any file and language.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "setup/core/extension_plan.h"
#include "setup/core/inst_ini.h"
#include "setup/core/paths.h"
#include "setup/core/source_folders.h"

namespace {

std::string Text(const qfuzz::Bytes& b) { return std::string(b.begin(), b.end()); }

// Every path the set-up builds fits in a path buffer.
void CheckFits(const std::string& path) {
  if (path.size() >= qsetup::kMaxPath) std::abort();
}

}  // namespace

// Input: flags (bit 0 AutoRunPatch readable, bit 1 a source list), the
// language id, the INF path, the AutoRunPatch value, the first source-list
// entry; the rest is Inst.ini.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qfuzz::Input in(data, size);
  const std::uint8_t flags = in.U8();
  const std::uint16_t language = in.U16();
  qsetup::SourceClues clues;
  clues.inf_path = Text(in.Chunk());
  const std::string autorun = Text(in.Chunk());
  const std::string entry = Text(in.Chunk());
  if (flags & 1) clues.autorun_patch = autorun;
  if (flags & 2) clues.first_source_entry = entry;
  const std::string ini = Text(in.Rest());

  for (qsetup::Device device : {qsetup::Device::kScanner, qsetup::Device::kPrinter}) {
    CheckFits(qsetup::SourceFolder(device, clues));
  }
  const std::string source = qsetup::SourceFolder(qsetup::Device::kPrinter, clues);
  CheckFits(qsetup::PrinterFolderOfRoot(autorun));
  std::string joined;
  if (qsetup::JoinPath(&joined, autorun, entry)) CheckFits(joined);

  const std::string folder = qsetup::LanguageFolder(ini, language);
  if (!folder.empty() && !qsetup::IsPlainFolderName(folder)) std::abort();

  qsetup::SystemFolders sys;
  sys.system_dir = "C:\\WINDOWS\\system32";
  sys.windows_dir = "C:\\WINDOWS";
  sys.print_processor_dir = "C:\\WINDOWS\\system32\\spool\\prtprocs\\w32x86";
  sys.language_id = language;
  sys.nt_family = (flags & 4) == 0;
  const std::string driver = "C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\";
  for (const qsetup::BuildOptions* build : {&qsetup::kCurrentBuild, &qsetup::kEarlierBuild}) {
    for (const qsetup::Plan& plan :
         {qsetup::PolyglotPlan(*build, sys, source, driver, folder), qsetup::StatusMonitorPlan(*build, sys, source),
          qsetup::UpdatePlan(*build, sys, source, driver), qsetup::TXDllPlan(sys, source)}) {
      for (const qsetup::FileStep& step : plan) {
        CheckFits(step.from);
        CheckFits(step.to);
        qsetup::StagedReplacement staging;
        if (qsetup::PlanStaging("C:\\Temp\\Update", step.to, &staging)) CheckFits(staging.staged);
      }
    }
  }
  return 0;
}

void qfuzz::WriteSeeds(qfuzz::Seeds& seeds) {
  // flags, language, INF path, AutoRunPatch, source-list entry, Inst.ini
  const struct {
    std::uint8_t flags;
    std::uint16_t language;
    const char* inf;
    const char* autorun;
    const char* entry;
    const char* ini;
  } cases[] = {
      {1, 0x0409, "C:\\WINDOWS\\inf\\oem3.inf", "E:\\Pkg", "", "[Polyglot]\r\n0409=ENU\r\n0804=CHS\r\n"},
      {2, 0x0804, "C:\\WINDOWS\\inf\\oem3.inf", "", "E:\\Pkg\\Printer\\Win2KXP\\", "[Polyglot]\r\n0804=\"CHS\"\r\n"},
      {0, 0x0407, "D:\\Finch\\Printer\\Win2KXP\\printhook.inf", "", "", "; none\r\n[Polyglot]\r\n0409=ENU\r\n"},
      {3, 0x0411, "C:\\WINDOWS\\inf\\oem3.inf", "\\\\server\\share\\", "F:\\", "[Polyglot]\r\n0411=..\\..\\x\r\n"},
  };
  for (const auto& c : cases) {
    qfuzz::Bytes bytes;
    qfuzz::PutU8(&bytes, c.flags);
    qfuzz::PutU16(&bytes, c.language);
    for (const char* text : {c.inf, c.autorun, c.entry}) {
      qfuzz::PutChunk(&bytes, qfuzz::Bytes(text, text + std::char_traits<char>::length(text)));
    }
    qfuzz::PutBytes(&bytes, c.ini, std::char_traits<char>::length(c.ini));
    seeds.Add(bytes);
  }
}
