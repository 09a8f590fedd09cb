// Jobs of printers with a print processor of their own: handed to it when
// they are ready to print, and finished by it.
#include <gtest/gtest.h>

#include "platform/winspool/core/spool_model.h"

namespace {

using namespace qspool;

// Walks jobs of a printer with its own print processor through hand-over and finish, on a Database
// held in memory. Each job test starts from HostedPrinter and Spool, which leave one printer and
// one job still being written. EndDocument, or a resume after a pause, puts the job's id in
// Outcome::started when the processor is to begin. FinishPrinting then takes the processor's
// result and settles whether the job stays or its id appears in Outcome::removed.
Database HostedPrinter(bool keep) {
  Database db;
  Printer p;
  p.name = u"Hosted";
  p.print_processor = u"jobproc";
  p.attributes = printer::kAttrLocal | (keep ? printer::kAttrKeepPrintedJobs : 0);
  PutPrinter(db, p);
  return db;
}

std::uint32_t Spool(Database& db) {
  JobStart start;
  start.datatype = u"TEXT";
  return CreateJob(db, db.printers[0], start).id;
}

// An empty name counts as WinPrint, and the comparison ignores case.
TEST(PrintProcessorJobs, OnlyPrintersWithAModuleOfTheirOwnHostOne) {
  Printer p;
  EXPECT_FALSE(HostsPrintProcessor(p)) << "WinPrint by default";
  p.print_processor = u"winprint";
  EXPECT_FALSE(HostsPrintProcessor(p));
  p.print_processor = u"";
  EXPECT_FALSE(HostsPrintProcessor(p));
  p.print_processor = u"jobproc";
  EXPECT_TRUE(HostsPrintProcessor(p));
}

// After the hand-over the status is already kPrinting, so both resumes must return an empty list;
// a second id there would print the job twice.
TEST(PrintProcessorJobs, AFinishedJobIsHandedOverOnce) {
  Database db = HostedPrinter(true);
  const std::uint32_t id = Spool(db);
  const Outcome ended = EndDocument(db, id);
  EXPECT_EQ(ended.started, std::vector<std::uint32_t>{id});
  EXPECT_EQ(FindJob(db, id)->status, job::kPrinting);
  // Resuming the printer or restarting does not start it twice.
  EXPECT_TRUE(ControlPrinter(db, db.printers[0], printer::kControlResume, 0).started.empty());
  EXPECT_TRUE(ControlJob(db, u"Hosted", id, job::kControlResume).started.empty());
  EXPECT_TRUE(FinishPrinting(db, id, true).removed.empty());
  EXPECT_EQ(FindJob(db, id)->status, job::kPrinted);
}

// The first job is still kPrinting when the printer resumes, so the list holding just `second`
// also shows that a running job is not started again.
TEST(PrintProcessorJobs, PausedJobsAndPrintersStartWhenResumed) {
  Database db = HostedPrinter(true);
  const std::uint32_t id = Spool(db);
  ControlJob(db, u"Hosted", id, job::kControlPause);
  EXPECT_TRUE(EndDocument(db, id).started.empty());
  EXPECT_EQ(ControlJob(db, u"Hosted", id, job::kControlResume).started, std::vector<std::uint32_t>{id});

  const std::uint32_t second = Spool(db);
  ControlPrinter(db, db.printers[0], printer::kControlPause, 0);
  EXPECT_TRUE(EndDocument(db, second).started.empty());
  EXPECT_EQ(ControlPrinter(db, db.printers[0], printer::kControlResume, 0).started,
            std::vector<std::uint32_t>{second});
}

TEST(PrintProcessorJobs, HowAJobEnds) {
  struct Case {
    const char* name;
    bool keep;
    bool cancel;
    bool printed;
    std::uint32_t status;  // 0: left the queue
  };
  // name                      keep   cancel  printed  status
  const Case cases[] = {
      {"printed, kept", true, false, true, job::kPrinted},
      {"printed, dropped", false, false, true, 0},
      {"failed", false, false, false, job::kError},
      {"cancelled meanwhile", true, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Database db = HostedPrinter(c.keep);
    const std::uint32_t id = Spool(db);
    EndDocument(db, id);
    if (c.cancel) {
      // Cancelling a job in kPrinting removes nothing yet. FinishPrinting drops it afterwards,
      // even though this row has both `keep` and `printed` set.
      EXPECT_TRUE(ControlJob(db, u"Hosted", id, job::kControlCancel).removed.empty()) << "marked while printing";
    }
    const Outcome out = FinishPrinting(db, id, c.printed);
    const Job* job = FindJob(db, id);
    EXPECT_EQ(job ? job->status : 0, c.status);
    EXPECT_EQ(out.removed.size(), job ? 0u : 1u);
  }
}

}  // namespace
