// The scan-to pages' readers of catalog data: any bytes as the save-as-file
// record's extra data (the recent path block), each path it yields through
// the split and the extension revision, and the bytes as a mail command line
// and an attachment name.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "scanner/panel/core/target_file.h"
#include "scanner/panel/core/target_mail.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> extra(data, data + size);
  const panel::RecentPathBlock block = panel::ReadRecentPaths(extra, "C:\\Image.bmp");
  if (block.count < 1 || block.count > panel::kRecentPaths || block.current >= block.count) __builtin_trap();
  for (int i = 0; i < panel::kRecentPaths; ++i) {
    if (std::memchr(block.paths[i], 0, panel::kPathBytes) == nullptr) __builtin_trap();
    const std::string path = block.paths[i];
    const panel::SplitFilePath split = panel::SplitPath(path);
    if (split.folder + split.base + split.extension != path) __builtin_trap();
    for (int type : {1, 2, 4})
      for (int depth : {1, 4}) panel::RevisedExtension(path, type, depth);
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (panel::MailProgramName(text).size() > text.size()) __builtin_trap();
  if (panel::AttachmentNameAllowed(text) && text.find_first_of(";\\/?:<>|*\"") != std::string::npos) __builtin_trap();
  return 0;
}
