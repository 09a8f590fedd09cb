// Bounds check of a halftone table file image against what an engine with
// given arguments would read from it.
#include "printer/halftone/core/halftone_core.h"
#include "printer/halftone/core/halftone_tables.h"
#include "printer/halftone/core/table_file.h"

namespace halftone {

bool CheckTableFile(const std::uint8_t* image, std::size_t size, int core, std::uint8_t media, std::uint8_t quality,
                    std::uint16_t docType) {
  if (!image || size < file::kHeaderBytes) return false;
  DirectoryChoice dir;
  if (!ChooseDirectory(core, docType, &dir)) return true;
  if (media >= file::kMediaCount || quality >= file::kQualityCount) return false;
  const std::int64_t entry = file::ReadLe32(image + dir.directory + 4 * file::DirectoryIndex(media, quality));
  const std::int64_t first = static_cast<std::int64_t>(dir.base) + entry;
  const CorePlaneRow* layout = CorePlanes(core);
  std::int64_t used = 1;  // core type 4 names one sub-table
  if (layout)
    for (int j = 0; j < layout->planeCount; ++j) used = used > layout->subTable[j] + 1 ? used : layout->subTable[j] + 1;
  return first >= 0 && first + used * file::kSubTableBytes <= static_cast<std::int64_t>(size);
}

}  // namespace halftone
