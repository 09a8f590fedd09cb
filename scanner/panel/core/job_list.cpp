// The scan context's job list: 28 slots, the count, current index and
// maximum of the common record, and the byte size of a job's output.
#include <cmath>
#include <cstdio>
#include <utility>

#include "scanner/panel/core/scan_context.h"

namespace panel {

namespace {
// Keeps the job records in a fixed array of owning slots, with the count and current index in the
// common record. Jobs fill the slots from 0 without gaps: new ones go in at the count, and a
// removal closes the hole. Lookups go through Job(), which checks the index against the count. The
// bit below marks "current job" in RemoveJob alone; Job() knows just -1.
constexpr int kCurrentBit = 0x8000;
}

// The const version holds the index rules for both; the cast is sound because this object is not
// const.
JobRecord* ScanContext::Job(int index) {
  return const_cast<JobRecord*>(static_cast<const ScanContext*>(this)->Job(index));
}

const JobRecord* ScanContext::Job(int index) const {
  if (index == -1) index = common_.currentJob;
  // With an empty list -1 resolves to index 0 and still fails the count check, so callers must
  // test for null.
  if (index < 0 || index >= common_.jobCount || index >= kJobSlots) return nullptr;
  return jobs_[index].get();
}

int ScanContext::SetCurrentJob(int index) {
  // A 0 also means the job was already current, not just that the index was bad.
  if (index < 0 || index >= common_.jobCount || index == common_.currentJob) return 0;
  common_.currentJob = static_cast<std::uint16_t>(index);
  return 1;
}

int ScanContext::AddJob(const JobArea& area, const std::function<bool(int, const JobArea&)>& setArea) {
  const int count = common_.jobCount;
  // The new job starts as a copy of the current one, so an empty list cannot grow this way;
  // AppendJob can start one.
  const JobRecord* current = Job(-1);
  if (count >= common_.maxJobs || count >= kJobSlots || current == nullptr) return 0;
  if (!jobs_[count]) jobs_[count].reset(new JobRecord());
  *jobs_[count] = *current;
  const std::uint16_t previous = common_.currentJob;
  // Count and current index change before the callback, which could not reach the new job through
  // Job() otherwise. If it refuses, or no callback was given, all three steps are undone.
  common_.jobCount = static_cast<std::uint16_t>(count + 1);
  common_.currentJob = static_cast<std::uint16_t>(count);
  if (setArea && setArea(count, area)) return 1;
  jobs_[count].reset();
  common_.jobCount = static_cast<std::uint16_t>(count);
  common_.currentJob = previous;
  return 0;
}

int ScanContext::AppendJob(const JobRecord* record) {
  const int count = common_.jobCount;
  if (record == nullptr || count >= common_.maxJobs || count >= kJobSlots) return 0;
  if (!jobs_[count]) jobs_[count].reset(new JobRecord());
  *jobs_[count] = *record;
  common_.jobCount = static_cast<std::uint16_t>(count + 1);
  return 1;
}

int ScanContext::RemoveJob(int index) {
  // -1 has bit 15 set too, so both ways of naming the current job end here.
  if (index & kCurrentBit) index = common_.currentJob;
  const int count = common_.jobCount;
  if (count <= 1 || index < 0 || index >= count) return 0;
  // Swapping moves the removed job to the end and keeps the others in order: removing 1 from A B C
  // D gives A C D B, then B is freed. The last remaining job is refused above.
  for (int i = index; i + 1 < count; ++i) std::swap(jobs_[i], jobs_[i + 1]);
  jobs_[count - 1].reset();
  common_.jobCount = static_cast<std::uint16_t>(count - 1);
  // The current index keeps its number, so it names whichever job has moved into that slot, and
  // steps back only when it falls off the end.
  if (common_.currentJob >= common_.jobCount) common_.currentJob = static_cast<std::uint16_t>(common_.jobCount - 1);
  return 1;
}

void ScanContext::ClearJobs() {
  for (auto& job : jobs_) job.reset();
  common_.jobCount = 0;
  common_.currentJob = 0;
}

int ScanContext::GetJobRecord(JobRecord* record, int index) const {
  const JobRecord* job = Job(index);
  if (record == nullptr || job == nullptr) return 0;
  *record = *job;
  return 1;
}

int ScanContext::SetJobRecord(const JobRecord* record, int index) {
  JobRecord* job = Job(index);
  // The record is stored whole, without the depth and colour rules of SetJobImageType.
  if (record == nullptr || job == nullptr) return 0;
  *job = *record;
  return 1;
}

void ScanContext::ReplaceJobs(std::unique_ptr<JobRecord> jobs[], int count, const CommonInfoRecord& common,
                              std::uint8_t flag) {
  // Clearing comes first because it also zeroes the count and current index that `common` then
  // supplies. Ownership of the records passes to this list, and the count in `common` must match
  // them.
  ClearJobs();
  for (int i = 0; i < count && i < kJobSlots; ++i) jobs_[i] = std::move(jobs[i]);
  common_ = common;
  commonFlag_ = flag;
}

std::int64_t ScanContext::GetJobOutputBytes(int index) const {
  const JobRecord* job = Job(index);
  if (job == nullptr) return 0;
  // 8.5 by 11 inches at 300 dpi and scale 1 give 2550 by 3300 pixels; in 8-bit colour a row is
  // 7650 bytes padded to 7652, together 25251600.
  std::int64_t width = static_cast<std::int64_t>(std::fabs(job->outRight - job->outLeft) * job->scaleX *
                                                 job->resolutionX);
  const std::int64_t height = static_cast<std::int64_t>(std::fabs(job->outBottom - job->outTop) * job->scaleY *
                                                        job->resolutionY);
  // Two bytes per sample count as double width, before the row is padded. Black and white packs
  // eight pixels to a byte whatever the depth.
  if (job->depth == kDepth16 && job->imageType != kTypeBlackWhite) width *= 2;
  std::int64_t row;
  switch (job->imageType) {
    case kTypeBlackWhite: row = (width + 7) / 8; break;
    case kTypeGray: row = (width + 3) & ~std::int64_t{3}; break;
    default: row = (3 * width + 3) & ~std::int64_t{3}; break;
  }
  return row * height;
}

std::string FormatByteSize(std::int64_t bytes) {
  constexpr double kKilo = 1024.0, kMega = 1024.0 * 1024.0, kGiga = 1024.0 * 1024.0 * 1024.0;
  char text[64];
  // The upper bounds belong to the smaller unit: 1024 prints as "1024 Byte", 1025 as "1.00 KB" and
  // 1048576 as "1024.00 KB".
  if (bytes < 1025)
    std::snprintf(text, sizeof(text), "%lld Byte", static_cast<long long>(bytes));
  else if (bytes <= 1048576)
    std::snprintf(text, sizeof(text), "%.2f KB", static_cast<double>(bytes) / kKilo);
  else if (bytes <= 1073741824)
    std::snprintf(text, sizeof(text), "%.2f MB", static_cast<double>(bytes) / kMega);
  else
    std::snprintf(text, sizeof(text), "%.2f GB", static_cast<double>(bytes) / kGiga);
  return text;
}

}  // namespace panel
