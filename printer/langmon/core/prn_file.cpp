// Creation of the Write2Prn output file.
#include "printer/langmon/core/prn_file.h"

#include "shared/debug_print.h"

namespace langmon::prnfile {
namespace {

constexpr std::uint32_t kFileNotFound = 2;
constexpr std::uint32_t kPathNotFound = 3;

}  // namespace

Outcome CreateOutputFile(FileSystem& fs, const dvrec::WideChar* path, void** handle) {
  // Checked before the delete, so a refused link is left in place.
  if (fs.IsReparsePoint(path)) {
    dbg::DebugPrint("CPort::StartDoc: output file is a link, refused\n");
    return Outcome::kLinkRefused;
  }
  const std::uint32_t deleted = fs.Delete(path);
  // Nothing at the path is the usual case and no error. A missing folder also passes here and is
  // left for the creation to report.
  if (deleted != 0 && deleted != kFileNotFound && deleted != kPathNotFound) {
    dbg::DebugPrint("CPort::StartDoc: DeleteFile fail, error %lu\n", static_cast<unsigned long>(deleted));
    return Outcome::kDeleteFailed;
  }
  // The result goes to a local first, so the caller's handle stays unchanged when the creation
  // fails.
  void* made = nullptr;
  const std::uint32_t created = fs.CreateNew(path, &made);
  if (created != 0) {
    dbg::DebugPrint("CPort::StartDoc: CreateFile fail, error %lu\n", static_cast<unsigned long>(created));
    return Outcome::kCreateFailed;
  }
  *handle = made;
  return Outcome::kCreated;
}

}  // namespace langmon::prnfile
