// The RAW path on the scripted spooler: copies, pieces, partial and failed
// writes, pause and cancel.
#include <gtest/gtest.h>

#include <vector>

#include "printer/jobproc/tests/fake_platform.h"
#include "shared/memory.h"

namespace {

using namespace jobproc;
using jobproc_test::FakePlatform;
using jobproc_test::OpenWith;

// Prints RAW jobs through PrintJob and checks the pieces written, how often the job data was
// opened, and the answer. A test scripts the fake first, with data, failure points and callbacks;
// RawJob::Print then opens and prints the job, and TearDown closes the record and checks that
// handles and documents balance, after failures too. Call numbers in the fake count from 0.
std::vector<std::uint8_t> Bytes(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return v;
}

class RawJob : public ::testing::Test {
 protected:
  bool Print(const char16_t* parameters = nullptr) {
    // Kept in job_ before printing starts, because the callbacks reach the record through it while
    // PrintJob is still running.
    job_ = OpenWith(fake_, u"RAW", parameters);
    EXPECT_NE(job_, nullptr);
    if (!job_) return false;
    if (before_print_) before_print_(job_);
    return PrintJob(job_, u"P, Job 7", fake_.seams());
  }
  void TearDown() override {
    if (job_) {
      EXPECT_TRUE(CloseJob(job_, fake_.seams()));
    }
    EXPECT_EQ(fake_.live_objects(), 0) << "every handle closed";
    EXPECT_EQ(fake_.start_docs, fake_.end_docs) << "every document ended";
  }

  FakePlatform fake_;
  ProcessorJob* job_ = nullptr;
  std::function<void(ProcessorJob*)> before_print_;
};

TEST_F(RawJob, TwoCopiesInPiecesOf64KiB) {
  fake_.data = Bytes(150000);
  ASSERT_TRUE(Print(u"COPIES=2;"));
  std::vector<std::uint8_t> twice = fake_.data;
  twice.insert(twice.end(), fake_.data.begin(), fake_.data.end());
  EXPECT_EQ(fake_.written, twice);
  // 150000 is 65536 + 65536 + 18928. The second copy starts with a piece of its own and does not
  // fill up the last one.
  const std::vector<std::uint32_t> pieces = {65536, 65536, 18928, 65536, 65536, 18928};
  EXPECT_EQ(fake_.write_sizes, pieces);
  EXPECT_EQ(fake_.data_opens, 2) << "each copy reads the job again";
  EXPECT_EQ(fake_.start_docs, 1);
}

TEST_F(RawJob, PartialWritesAreFinished) {
  fake_.data = Bytes(70000);
  fake_.write_limit = 30000;
  ASSERT_TRUE(Print());
  EXPECT_EQ(fake_.written, fake_.data);
  // With 30000 taken per call, the first piece needs three: 65536, then 35536, then 5536 left.
  // Only then comes the rest of the data, 70000 - 65536 = 4464.
  const std::vector<std::uint32_t> asked = {65536, 35536, 5536, 4464};
  EXPECT_EQ(fake_.write_sizes, asked);
}

TEST_F(RawJob, WriteFailuresFailTheJob) {
  fake_.data = Bytes(200000);
  // Counts from 0, so the second write fails: two calls are logged, and the second copy never
  // opens the data.
  fake_.write_fails_at = 1;
  EXPECT_FALSE(Print(u"COPIES=2;"));
  EXPECT_EQ(fake_.write_sizes.size(), 2u) << "nothing written after the failure";
  EXPECT_EQ(fake_.data_opens, 1);
}

TEST_F(RawJob, AWriteThatTakesNothingFailsInsteadOfSpinning) {
  fake_.data = Bytes(10);
  // The call succeeds with 0 bytes written; trying again for the rest would never end.
  fake_.write_takes_nothing = true;
  EXPECT_FALSE(Print());
  EXPECT_EQ(fake_.write_sizes.size(), 1u);
}

TEST_F(RawJob, ZeroCopiesPrintAnEmptyDocument) {
  fake_.data = Bytes(10);
  EXPECT_TRUE(Print(u"COPIES=0;"));
  EXPECT_EQ(fake_.start_docs, 1);
  EXPECT_EQ(fake_.data_opens, 0);
  EXPECT_TRUE(fake_.written.empty());
}

TEST_F(RawJob, FailuresBeforeWriting) {
  fake_.data_name = u"not the job";
  EXPECT_FALSE(Print()) << "job data that cannot be opened";
  // The document is started before the job data is opened, so this failure still has a document to
  // end, which TearDown checks.
  EXPECT_EQ(fake_.start_docs, 1);
}

TEST_F(RawJob, StartDocFailure) {
  fake_.start_doc_fails = true;
  EXPECT_FALSE(Print());
  EXPECT_EQ(fake_.end_docs, 0);
  EXPECT_EQ(fake_.data_opens, 0);
}

TEST_F(RawJob, NoMemoryForTheBuffer) {
  fake_.data = Bytes(10);
  // Armed after the open, so that it hits the print's buffer. That buffer is obtained before the
  // job data is opened.
  before_print_ = [](ProcessorJob*) { mem::FailNth(mem::Kind::kBig, 1); };
  EXPECT_FALSE(Print());
  mem::FailNth(mem::Kind::kBig, 0);
  EXPECT_EQ(fake_.data_opens, 0);
}

TEST_F(RawJob, PausedJobWaitsUntilResumed) {
  fake_.data = Bytes(140000);
  // The pause arrives during the first write. That piece is finished, and the wait comes before
  // the next one.
  fake_.on_write = [&](int call) {
    if (call == 0) ControlJob(job_, kControlPause, fake_.seams());
  };
  fake_.on_block = [&] {
    EXPECT_EQ(fake_.written.size(), 65536u) << "paused after the first piece";
    ControlJob(job_, kControlResume, fake_.seams());
  };
  ASSERT_TRUE(Print());
  EXPECT_EQ(fake_.blocked_waits, 1);
  EXPECT_EQ(fake_.written, fake_.data);
}

TEST_F(RawJob, CancelOfAPausedJobWritesNothingMore) {
  fake_.data = Bytes(140000);
  fake_.on_write = [&](int call) {
    if (call == 0) ControlJob(job_, kControlPause, fake_.seams());
  };
  fake_.on_block = [&] { ControlJob(job_, kControlCancel, fake_.seams()); };
  // A cancelled job counts as success, and the cancel ends the copy loop as well, or the other
  // 999999 copies would follow.
  EXPECT_TRUE(Print(u"COPIES=1000000;"));
  EXPECT_EQ(fake_.written.size(), 65536u);
  EXPECT_EQ(fake_.data_opens, 1) << "the remaining copies are not read";
}

TEST_F(RawJob, WritesRefusedAfterCancelStillEndInSuccess) {
  fake_.data = Bytes(200000);
  // The same refused write that fails a job in WriteFailuresFailTheJob; the cancel set just before
  // it turns the result into success.
  fake_.write_fails_at = 1;
  fake_.on_write = [&](int call) {
    if (call == 1) ControlJob(job_, kControlCancel, fake_.seams());
  };
  EXPECT_TRUE(Print());
  EXPECT_EQ(fake_.write_sizes.size(), 2u);
}

}  // namespace
