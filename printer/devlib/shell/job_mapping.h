// The file mapping TX6200_JOBDATA that holds the shared job record: made
// once by the language monitor and kept for its process's life, opened by
// name by the status programs and the progress dialog.
#pragma once

#include <windows.h>

#include "shared/page_info.h"

namespace langmon {

constexpr const wchar_t* kJobDataName = pageinfo::kMappingNameW;

// Makes (or, when it exists, opens) the paging-file mapping of one PageInfo,
// maps it whole for reading and writing and opens it to the other users.
// Later calls return the same record; null after a debug line on failure.
PageInfo* CreateJobDataMapping();
// The record CreateJobDataMapping made in this process, or null.
PageInfo* JobDataMapping();

// A reader's or writer's view of the mapping made by another process.
class JobDataView {
 public:
  explicit JobDataView(bool writable);
  ~JobDataView();
  JobDataView(const JobDataView&) = delete;
  JobDataView& operator=(const JobDataView&) = delete;

  // Null when the mapping does not exist (no language monitor has run).
  PageInfo* get() const { return view_; }

 private:
  HANDLE mapping_ = nullptr;
  PageInfo* view_ = nullptr;
};

}  // namespace langmon
