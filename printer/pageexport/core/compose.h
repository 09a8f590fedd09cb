// Sheet composition: which page goes on which sheet metafile, turned,
// clipped and framed as the layout records say, with the watermark under
// or over it, drawn over the platform's canvas.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "printer/pageexport/core/seams.h"
#include "shared/page_layout_record.h"
#include "shared/watermark_record.h"

namespace pageexport {

// Watermark choices.
constexpr std::int32_t kWatermarkOver = 1;
constexpr std::int32_t kWatermarkUnder = 2;
constexpr std::uint32_t kFrameArgb = 0xFF000000;

struct ComposeJob {
  const PageLayoutRecord* records = nullptr;
  std::uint32_t recordCount = 0;
  std::uint32_t sheets = 0;  // sheets beyond this many are not recorded
  std::int32_t watermark = 0, background = 0, watermarkIndex = 0, backgroundIndex = 0;
  std::vector<std::u16string> pageFiles;  // document page j (from 0)
  std::uint32_t firstSpoolPage = 2;       // the spool page of document page 1
};

// Records every sheet of the job. Drawing failures are not reported: a
// sheet holds what could be drawn. False when the records do not lay out
// exactly `sheets` sheets or a sheet could not be recorded (a page whose DC
// cannot be made, a metafile that cannot be started): a sheet file would
// then stay empty or a page would be lost.
bool ComposeSheets(const ComposeJob& job, ComposePlatform& platform);

// The text of an automatic watermark record drawn as overlay draws it in its
// metafiles (overlay::DrawPlacedText); the world is reset after.
void DrawWatermarkText(SheetCanvas& canvas, const watermark::WatermarkRecord& record);

}  // namespace pageexport
