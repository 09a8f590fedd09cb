// scanhook's path building over any seven [Strings] values of the scanner
// INF: the host folder, the program path, the shortcut files, and the
// scanner extension's steps on them; every path built must fit in 260 bytes
// and none may be built on an empty value.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "setup/core/extension_plan.h"
#include "setup/core/paths.h"
#include "setup/core/scan_paths.h"

namespace {

void CheckFits(const std::string& path) {
  if (path.size() >= qsetup::kMaxPath) std::abort();
}

// A path built below `base` exists only where the base does.
void CheckBuiltOn(const std::string& path, const std::string& base) {
  CheckFits(path);
  const std::string_view stem = qsetup::StripTrailingSeparators(base);
  if (!path.empty() && (stem.empty() || path.compare(0, stem.size(), stem) != 0)) std::abort();
}

}  // namespace

// Input: seven chunks, the [Strings] values in key order; the rest is the
// Windows folder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qfuzz::Input in(data, size);
  qsetup::ScannerStrings strings;
  for (int k = 0; k < static_cast<int>(qsetup::ScannerKey::kCount); ++k) {
    const qfuzz::Bytes value = in.Chunk();
    qsetup::ScannerValue(&strings, static_cast<qsetup::ScannerKey>(k))->assign(value.begin(), value.end());
  }
  const qfuzz::Bytes rest = in.Rest();
  const std::string windows(rest.begin(), rest.end());

  const qsetup::ScannerHostPaths host = qsetup::HostPaths(windows, strings);
  CheckFits(host.destination);
  CheckBuiltOn(host.program, host.destination);
  if (strings.exe_name.empty() && !host.program.empty()) std::abort();

  const qsetup::ShortcutPaths links =
      qsetup::ShortcutFiles(windows, host.destination, strings.exe_desc, strings.uninstall_desc, strings.folder_name);
  CheckFits(links.desktop_link);
  CheckBuiltOn(links.menu_folder, host.destination);
  CheckBuiltOn(links.menu_link, links.menu_folder);
  CheckBuiltOn(links.uninstall_link, links.menu_folder);
  if (strings.exe_desc.empty() && !(links.desktop_link + links.menu_link).empty()) std::abort();

  const qsetup::UninstallLink uninstall = qsetup::UninstallShortcut(windows, windows, true);
  CheckFits(uninstall.program);
  CheckFits(uninstall.icon);

  // The scanner extension's steps with a value as the source folder.
  qsetup::SystemFolders sys;
  sys.system_dir = windows;
  sys.windows_dir = windows;
  for (const std::string& source : {strings.sti_ap_path, host.program}) {
    const qsetup::SourceCheck check = qsetup::CheckSource(source, false, strings.folder_name, true);
    CheckFits(check.preinstall_from);
    CheckFits(qsetup::UninstallerOnMedia(source));
    for (const qsetup::BuildOptions* build : {&qsetup::kScanCurrentBuild, &qsetup::kScanEarlierBuild}) {
      for (const qsetup::Plan& plan : {qsetup::PolyglotPlan(*build, sys, check.source, host.destination, strings.sub_dir),
                                       qsetup::UpdatePlan(*build, sys, check.source, host.destination),
                                       qsetup::TXDllPlan(sys, check.source)}) {
        for (const qsetup::FileStep& step : plan) {
          CheckFits(step.from);
          CheckFits(step.to);
        }
      }
    }
  }
  return 0;
}

void qfuzz::WriteSeeds(qfuzz::Seeds& seeds) {
  const char* const inf[] = {"Corvina6\\TX6200\\corvina.exe", "Corvina6", "TX6200", "corvina.exe",
                             "TX6200 Scan", "Uninstall TX6200", "Vantor TX6200"};
  const std::string long_value(250, 'x');
  const struct {
    int blank;  // a key left empty, or -1
    bool long_twain;
    const char* windows;
  } cases[] = {{-1, false, "C:\\WINDOWS"}, {3, false, "C:\\WINDOWS\\"}, {-1, true, "C:\\WINDOWS"}, {6, false, ""}};
  for (const auto& c : cases) {
    qfuzz::Bytes bytes;
    for (int k = 0; k < 7; ++k) {
      std::string value = k == c.blank ? std::string() : inf[k];
      if (k == 1 && c.long_twain) value = long_value;
      qfuzz::PutChunk(&bytes, qfuzz::Bytes(value.begin(), value.end()));
    }
    qfuzz::PutBytes(&bytes, c.windows, std::char_traits<char>::length(c.windows));
    seeds.Add(bytes);
  }
}
