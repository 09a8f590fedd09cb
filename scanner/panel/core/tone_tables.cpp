// ToneSettings from a job and the job's tables from the preview.
#include "scanner/panel/core/tone_tables.h"

#include <cstring>

#include "scanner/panel/core/job_areas.h"

namespace panel {
namespace {

// Gathers a job's tone settings into one ToneSettings record and has the tone library make tables
// from it. FillToneSettings copies from the job, the engine options and the device's default
// curves; MakeJobTables calls it, then adds the job's area and the preview. Restoration levels
// travel both ways: a scan request takes them from the job, and a display pass may write them
// back.
std::uint16_t ChannelMode(std::uint16_t imageType) {
  if (imageType == kTypeColor) return 2;
  return imageType == kTypeGray ? 1 : 0;
}

}  // namespace

std::uint8_t FilmParameterSet(std::uint16_t scenario) {
  return scenario >= 1 && scenario <= 5 ? static_cast<std::uint8_t>(scenario - 1) : 5;
}

int FillToneSettings(const ScanContext& ctx, int index, ToneSettings* s) {
  const int j = ResolveJob(ctx, index);
  if (j < 0 || s == nullptr) return 0;
  const JobRecord& job = *ctx.Job(j);
  EngineOptionBlock engine;
  std::uint8_t options[kEngineOptionsSent];
  ctx.GetEngineOptions(options);
  std::memcpy(&engine, options, sizeof engine);

  // Fields not set below, such as deviceTables and restorationLevels, start at zero; MakeJobTables
  // fills them afterwards.
  std::memset(s, 0, sizeof *s);
  s->channelMode = ChannelMode(job.imageType);
  s->depthCode = job.depth;
  s->sourceType = static_cast<std::uint16_t>(ctx.SourceType());
  s->gridVariant = job.colorMatching;
  // Only the low byte is kept, so 0x180 would become 128.
  s->threshold = static_cast<std::uint8_t>(job.threshold & 0xFF);
  s->defaultTables = engine.defaultCurve != 0 ? 1 : 0;
  s->invert = job.invert;
  s->filmParameterSet = FilmParameterSet(job.filmScenario);
  s->restorationMode = job.fadedColor;
  s->bottomUp = 1;
  s->brightness = job.brightness;
  s->contrast = job.contrast;
  s->hue = job.hue;
  s->lightness = job.lightness;
  s->saturation = job.saturation;
  std::memcpy(s->levels, job.levels, sizeof s->levels);
  std::memcpy(s->curves, job.curves, sizeof s->curves);
  const DeviceInfoRecord& device = ctx.DeviceRecord();
  // Any source other than the reflective one gets the film curves.
  std::memcpy(s->defaultCurves,
              ctx.SourceType() == kSourceReflective ? device.reflectiveCurves : device.filmCurves,
              sizeof s->defaultCurves);
  std::memcpy(s->balance, job.balance, sizeof s->balance);
  std::memcpy(s->reserved1152, job.toneExtra, sizeof job.toneExtra);
  s->scanCurveFlag = engine.grayBalanceTable;
  s->colorGridFlag = engine.lutProcess;
  s->filmGainFlag = engine.negativeGainTable;
  s->autoFilmLevelFlag = engine.filmColorProcessing;
  return 1;
}

int MakeJobTables(ScanContext& ctx, int index, int tablesOnly) {
  const int j = ResolveJob(ctx, index);
  if (j < 0) return 0;
  ToneSettings s;
  // The index is already resolved and the record is local, so this call cannot return 0.
  FillToneSettings(ctx, j, &s);
  s.deviceTables = tablesOnly ? 1 : 0;
  JobRecord& job = *ctx.Job(j);
  // The stored levels must be in the record before MakeToneGrid runs.
  if (tablesOnly) std::memcpy(s.restorationLevels, job.restoration, sizeof s.restorationLevels);
  std::int32_t area[4];
  GetJobAreaPixels(ctx, area, j);
  const ImageRect rect{area[0], area[1], area[2], area[3]};
  pixrec::MutableImageView preview;
  if (WholePreview(ctx, &preview)) {
    ctx.Libraries().tone.MakeToneGrid(preview.data, static_cast<std::int32_t>(preview.bytesPerLine), preview.width,
                                      preview.height, &rect, &s);
  } else {
    // Without a preview the tables are still made, from a null image of zero size.
    ctx.Libraries().tone.MakeToneGrid(nullptr, 0, 0, 0, &rect, &s);
  }
  // Only a display pass with bit 0 of the mode set changes the job; a later scan request then
  // reads these levels.
  if (!tablesOnly && (s.restorationMode & 1)) std::memcpy(job.restoration, s.restorationLevels, sizeof job.restoration);
  return 1;
}

}  // namespace panel
