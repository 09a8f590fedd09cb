// The application, OCR and office targets: the lists a page shows, the
// preselection, the office page's engines and document formats, the
// target id each answers and the commit of job 0's target.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scanner/panel/core/target_list.h"

namespace panel {

class ScanContext;

// Image applications (class 0x1000000).
class AppTargetModel {
 public:
  // Fills the list; the entry to select (the current job's target, else 0),
  // or -1 when the list is empty.
  int Init(ScanContext& ctx, CatalogLibrary& catalog);
  const TargetAppList& List() const { return list_; }
  TargetAppList& List() { return list_; }
  void Select(int position) { selected_ = position; }
  int Selected() const { return selected_; }
  // The id of the selected entry, 0 when there is nothing to offer.
  int TargetId() const;
  // The user picked `position`: its id becomes every job's target.
  void Pick(ScanContext& ctx, int position);
  // 1 on success; ".tif" for a 16-bit job, else ".bmp".
  int Commit(ScanContext& ctx, const std::string& catalogPath) const;

 protected:
  TargetAppList list_;
  int selected_ = -1;
};

// OCR programs (class 0x1000): the whole list, 4107 preselected on the
// language classes 2 and 4, 4108 elsewhere; committed as the catalog holds it.
class OcrTargetModel : public AppTargetModel {
 public:
  int Init(ScanContext& ctx, CatalogLibrary& catalog);
  int Commit(ScanContext& ctx, const std::string& catalogPath) const;
};

// The engine a language class preselects among `ids` (the entries' ids):
// the first 4107 for classes 2 and 4, else the first 4108; -1 for neither.
int PreferredEngine(const std::vector<std::uint16_t>& ids, std::uint32_t languageClass, bool lastOfEach);

// The office formats an application's record offers with an engine, in
// list order.
std::vector<std::uint32_t> OfficeFormats(std::uint32_t offered, std::uint16_t engineId);
// The extension of an office output format.
const char* OfficeExtension(std::uint32_t format);

class OfficeTargetModel {
 public:
  void Init(ScanContext& ctx, CatalogLibrary& catalog);
  const TargetAppList& Apps() const { return apps_; }
  const TargetAppList& Engines() const { return engines_; }
  // The engine combo box's entries: positions in Engines().
  const std::vector<int>& EngineEntries() const { return engineEntries_; }
  int SelectedEngineEntry() const { return engineEntry_; }
  const std::vector<std::uint32_t>& Formats() const { return formats_; }
  std::uint16_t ChosenApp() const { return appId_; }
  std::uint16_t ChosenEngine() const { return engineId_; }
  // The application's record, null when none is listed.
  const TargetEntry* ChosenRecord() const;

  int TargetId() const;
  // Application entry `position` of the combo box (the apps list order).
  void PickApp(ScanContext& ctx, int position);
  void PickEngine(int entry);
  void PickFormat(int entry);
  int Commit(ScanContext& ctx, const std::string& catalogPath);

 private:
  void FillFormats();

  TargetAppList apps_, engines_;
  std::vector<int> engineEntries_;
  int engineEntry_ = -1;
  std::vector<std::uint32_t> formats_;
  std::uint16_t appId_ = 0, engineId_ = 0;
  OcrEngineBlock block_ = {};
};

}  // namespace panel
