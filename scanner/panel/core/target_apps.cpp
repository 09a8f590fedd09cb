// Application, OCR and office targets.
#include "scanner/panel/core/target_apps.h"

#include "scanner/panel/core/bindings.h"
#include "scanner/panel/core/records.h"
#include "scanner/panel/core/scan_context.h"

namespace panel {
namespace {

// Models the choice of a target program for scans: image applications, OCR programs, and office
// applications paired with an OCR engine. Each model is filled from the catalog by Init, follows
// the user's picks, and hands job 0's target to the catalog in Commit. Picking an application also
// sets the target id of every job at once, whereas engine and format picks stay in the model until
// Commit. The office model derives its formats from the chosen application and engine together, so
// a change of either rebuilds them.
bool ChineseClass(std::uint32_t languageClass) { return languageClass == 2 || languageClass == 4; }

}  // namespace

int AppTargetModel::Init(ScanContext& ctx, CatalogLibrary& catalog) {
  list_.Clear();
  list_.Fill(catalog, appcat::kClassImageApp);
  if (list_.Empty()) return selected_ = -1;
  // A job target that is not in the list falls back to entry 0. The jobs themselves are not
  // changed here; Pick does that.
  const int found = list_.FindId(static_cast<std::uint16_t>(ctx.GetJobTarget(-1)));
  return selected_ = found < 0 ? 0 : found;
}

int AppTargetModel::TargetId() const {
  const TargetEntry* entry = list_.At(selected_);
  return entry ? entry->record.wTargetId : 0;
}

void AppTargetModel::Pick(ScanContext& ctx, int position) {
  const TargetEntry* entry = list_.At(position);
  // A position without an entry leaves both the selection and the jobs as they were.
  if (entry == nullptr) return;
  selected_ = position;
  SetEveryJobTarget(ctx, entry->record.wTargetId);
}

int AppTargetModel::Commit(ScanContext& ctx, const std::string& catalogPath) const {
  const TargetEntry* entry = list_.At(selected_);
  if (entry == nullptr) return 0;
  // Works on a copy, so the extension set below does not reach the list's entry.
  AppBaseInfo record = WritableRecord(*entry);
  SetField(record.szExtension, ctx.GetJobDepth(-1) == kDepth16 ? ".tif" : ".bmp");
  return CommitJobTarget(ctx, catalogPath, record);
}

// Returns a position in `ids`, not an id. For ids 4108, 4107, 4108 and language class 1 the result
// is 0, or 2 with `lastOfEach`; for class 2 it is 1 either way.
int PreferredEngine(const std::vector<std::uint16_t>& ids, std::uint32_t languageClass, bool lastOfEach) {
  const std::uint16_t wanted = ChineseClass(languageClass) ? kTargetOcrChinese : kTargetOcrOther;
  int found = -1;
  for (int i = 0; i < static_cast<int>(ids.size()); ++i) {
    if (ids[static_cast<std::size_t>(i)] != wanted) continue;
    found = i;
    if (!lastOfEach) break;
  }
  return found;
}

// Hides the base class's Init, which is not virtual: a call through an AppTargetModel reference
// would list image applications instead. The preselection depends on the language class, not on
// the job's current target.
int OcrTargetModel::Init(ScanContext& ctx, CatalogLibrary& catalog) {
  list_.Clear();
  list_.Fill(catalog, appcat::kClassOcr);
  if (list_.Empty()) return selected_ = -1;
  std::vector<std::uint16_t> ids;
  for (int i = 0; i < list_.Count(); ++i) ids.push_back(list_.At(i)->record.wTargetId);
  const int preferred = PreferredEngine(ids, ctx.GetLanguageClass(), true);
  return selected_ = preferred < 0 ? 0 : preferred;
}

int OcrTargetModel::Commit(ScanContext& ctx, const std::string& catalogPath) const {
  const TargetEntry* entry = list_.At(selected_);
  if (entry == nullptr) return 0;
  return CommitJobTarget(ctx, catalogPath, WritableRecord(*entry));
}

std::vector<std::uint32_t> OfficeFormats(std::uint32_t offered, std::uint16_t engineId) {
  std::vector<std::uint32_t> formats;
  if (offered & kFormatTxt) formats.push_back(kFormatTxt);
  if (offered & kFormatDoc) formats.push_back(kFormatDoc);
  // Spreadsheet and RTF output need the engine kTargetOcrOther; with another engine an application
  // offering all four formats is left with TXT and DOC.
  if (engineId == kTargetOcrOther) {
    if (offered & kFormatXls) formats.push_back(kFormatXls);
    if (offered & kFormatRtf) formats.push_back(kFormatRtf);
  }
  return formats;
}

const char* OfficeExtension(std::uint32_t format) {
  switch (format) {
    case kFormatRtf: return ".rtf";
    case kFormatXls: return ".xls";
    case kFormatDoc: return ".doc";
    default: return ".txt";
  }
}

// Fills the applications and engines first, then the chosen ids, and the formats last because they
// depend on both ids.
void OfficeTargetModel::Init(ScanContext& ctx, CatalogLibrary& catalog) {
  TargetAppList all;
  all.Fill(catalog, appcat::kClassOffice);
  apps_.Clear();
  for (int i = 0; i < all.Count(); ++i) {
    const TargetEntry& entry = *all.At(i);
    const std::uint16_t id = entry.record.wTargetId;
    // Other office class entries are dropped, so positions in apps_ can differ from those in the
    // catalog's list.
    if (id == kTargetOfficeDocument || id == kTargetOfficeTable) apps_.Append(entry.record, entry.extra);
  }
  engines_.Clear();
  engines_.Fill(catalog, appcat::kClassOcr);
  engineEntries_.clear();
  std::vector<std::uint16_t> ids;
  for (int i = 0; i < engines_.Count(); ++i) {
    const std::uint16_t id = engines_.At(i)->record.wTargetId;
    if (id != kTargetOcrChinese && id != kTargetOcrOther) continue;
    // engineEntries_ and `ids` grow in step, so the preferred index found below fits both. With
    // engines 5000 and 4108, engineEntries_ is {1} and the selected entry is 0, not 1.
    engineEntries_.push_back(i);
    ids.push_back(id);
  }
  engineEntry_ = -1;
  if (!engineEntries_.empty()) {
    const int preferred = PreferredEngine(ids, ctx.GetLanguageClass(), false);
    engineEntry_ = preferred < 0 ? 0 : preferred;
  }
  appId_ = apps_.Empty() ? 0 : apps_.At(0)->record.wTargetId;
  engineId_ = engineEntry_ < 0 ? 0 : ids[static_cast<std::size_t>(engineEntry_)];
  FillFormats();
}

const TargetEntry* OfficeTargetModel::ChosenRecord() const {
  const int position = apps_.FindId(appId_);
  return apps_.At(position);
}

// Also resets the application's output format to the first one offered, so a format picked earlier
// is lost whenever this runs.
void OfficeTargetModel::FillFormats() {
  formats_.clear();
  const int position = apps_.FindId(appId_);
  TargetEntry* entry = apps_.At(position);
  if (entry == nullptr) return;
  formats_ = OfficeFormats(entry->record.dwOfficeFormats, engineId_);
  // The format the list shows first: TXT where the application takes it.
  entry->record.dwOutputFormat = formats_.empty() ? kFormatTxt : formats_.front();
}

int OfficeTargetModel::TargetId() const {
  if (apps_.Empty()) return 0;
  if (engines_.Empty()) return kTargetOfficeNoEngine;
  return appId_;
}

void OfficeTargetModel::PickApp(ScanContext& ctx, int position) {
  const TargetEntry* entry = apps_.At(position);
  // Picking the same application again returns early, which keeps the chosen format and leaves the
  // jobs alone.
  if (entry == nullptr || entry->record.wTargetId == appId_) return;
  appId_ = entry->record.wTargetId;
  FillFormats();
  SetEveryJobTarget(ctx, appId_);
}

void OfficeTargetModel::PickEngine(int entry) {
  if (entry < 0 || entry >= static_cast<int>(engineEntries_.size())) return;
  const std::uint16_t id = engines_.At(engineEntries_[static_cast<std::size_t>(entry)])->record.wTargetId;
  // Two entries may share an id, so the entry is recorded before the id is compared; with the same
  // id the formats and the picked format stay.
  engineEntry_ = entry;
  if (id == engineId_) return;
  engineId_ = id;
  FillFormats();
}

void OfficeTargetModel::PickFormat(int entry) {
  TargetEntry* app = apps_.At(apps_.FindId(appId_));
  if (app == nullptr) return;
  // Stored in the list's own record, where Commit reads it for both the format and the extension.
  if (entry >= 0 && entry < static_cast<int>(formats_.size())) app->record.dwOutputFormat = formats_[entry];
}

int OfficeTargetModel::Commit(ScanContext& ctx, const std::string& catalogPath) {
  const TargetEntry* app = ChosenRecord();
  if (app == nullptr) return 0;
  if (engines_.Empty()) return 0;
  const TargetEntry* engine = engines_.At(engines_.FindId(engineId_));
  // Cleared on each commit so that no engine id or path from an earlier one remains.
  block_ = {};
  if (engine) {
    block_.engineId = engine->record.wTargetId;
    SetField(block_.enginePath, FieldText(engine->record.szExePath));
    ctx.ocrTarget = engine->record.wTargetId;
  }
  if (formats_.empty()) {
    // Nothing to write: the catalog keeps job 0's former target.
    CatalogSession session(ctx, catalogPath);
    // Opening the catalog is still required for success, although no record is written.
    if (!session.Open()) return 0;
    if (ctx.InsideHost()) ctx.SetHostFileName(std::string());
    return 1;
  }
  // The engine's id and path travel as the application record's extra data.
  AppBaseInfo record = WithExtraData(app->record, &block_, sizeof(block_));
  SetField(record.szExtension, OfficeExtension(record.dwOutputFormat));
  return CommitJobTarget(ctx, catalogPath, record);
}

}  // namespace panel
