// A job's spool pages for the core tests: settings records from a job
// description (or given), some of them unreadable on request.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "printer/pagelayout/core/spool_page_reader.h"
#include "tools/emfspool/job_description.h"

namespace pagelayout_test {

class FakeSpool : public pagelayout::SpoolPageSource {
 public:
  explicit FakeSpool(std::vector<QUINCEDEVMODE> pages) : pages_(std::move(pages)) {}
  // A job description of tools/emfspool; a bad one gives no pages.
  explicit FakeSpool(const std::string& description) {
    emfspool::JobDescription job;
    if (emfspool::ParseDescription(description, &job, nullptr)) pages_ = emfspool::SpoolPageRecords(job);
  }

  std::uint32_t PageCount() override { return static_cast<std::uint32_t>(pages_.size()); }
  const std::uint8_t* DevModeForPage(std::uint32_t page) override {
    ++reads_;
    if (page == 0 || page > pages_.size() || unreadable_.count(page)) return nullptr;
    return reinterpret_cast<const std::uint8_t*>(&pages_[page - 1]);
  }

  QUINCEDEVMODE& page(std::uint32_t spool_page) { return pages_[spool_page - 1]; }
  void SetUnreadable(std::uint32_t spool_page) { unreadable_.insert(spool_page); }
  int reads() const { return reads_; }

 private:
  std::vector<QUINCEDEVMODE> pages_;
  std::set<std::uint32_t> unreadable_;
  int reads_ = 0;
};

}  // namespace pagelayout_test
