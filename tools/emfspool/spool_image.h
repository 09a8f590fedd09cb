// Spool file images: the header, then per spool page its settings record and
// its metafile; and the smallest metafile that claims given bounds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shared/page_layout_record.h"
#include "shared/quince_devmode.h"

namespace emfspool {

// records[i] and metafiles[i] belong to spool page i + 1.
std::vector<std::uint8_t> BuildSpoolFile(const std::u16string& document, const std::vector<QUINCEDEVMODE>& records,
                                         const std::vector<std::vector<std::uint8_t>>& metafiles);

// A metafile of a header and an end record: its bounds as given, its
// reference device width x height pixels at dpi, its frame that device.
std::vector<std::uint8_t> MinimalEmf(const LayoutRect& bounds, std::int32_t width, std::int32_t height,
                                     std::int32_t dpi);

// Makes a recorded metafile's header describe the printer page (device
// size, millimetres and frame) rather than the screen it was recorded on.
void SetEmfDevice(std::vector<std::uint8_t>* metafile, std::int32_t width, std::int32_t height, std::int32_t dpi);

}  // namespace emfspool
