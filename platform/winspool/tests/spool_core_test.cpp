// The stand-in spooler's database: its file format, the job and printer
// state changes, write faults and DEVMODE merging.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/winspool/core/spool_model.h"

namespace {

using namespace qspool;

// Checks the spooler model as plain functions over a Database in memory; even the file format is
// tested on strings, through Serialize and Parse. The job tests mostly start from TwoPrinters,
// whose printers differ in whether printed jobs are kept, and from Spool, which leaves a job still
// being written. State changes then go through EndDocument, ControlJob, ControlPrinter and the
// despooling calls, and are judged by the returned Outcome (an error and the ids removed) and by
// the status left on the job. The write and DEVMODE tests use tables or byte images with known
// offsets.
Printer MakePrinter(const std::u16string& name, std::uint32_t attributes) {
  Printer p;
  p.name = name;
  p.driver = u"Vantor TX6200 Series MFP";
  p.attributes = attributes;
  return p;
}

// The order counts: the first printer put into an empty database becomes the default, so "Keep" is
// the default until it is renamed or removed.
Database TwoPrinters() {
  Database db;
  PutPrinter(db, MakePrinter(u"Keep", printer::kAttrLocal | printer::kAttrKeepPrintedJobs));
  PutPrinter(db, MakePrinter(u"Drop", printer::kAttrLocal));
  return db;
}

// The printer must exist, since the result of FindPrinter is dereferenced unchecked. The job
// returned is in kSpooling until EndDocument is called for it.
std::uint32_t Spool(Database& db, const std::u16string& printer) {
  JobStart start;
  start.document = u"doc";
  start.datatype = u"RAW";
  return CreateJob(db, *FindPrinter(db, printer), start).id;
}

TEST(SpoolCodec, EveryFieldSurvivesTheFile) {
  Database db;
  // The values are chosen to collide with the format: '%' starts an escape, blanks separate tokens
  // and a line break ends a record. The port holds an unpaired surrogate, which is not valid
  // UTF-16 but must still come back unchanged.
  Printer p = MakePrinter(u"Drucker 100% \u00e4 \U0001F5A8", printer::kAttrLocal);
  p.comment = u"line\nbreak\ttab";
  p.location = u"";
  p.port = std::u16string(u"bad\xD800surrogate");
  p.devmode = {1, 0, 0x25, 0x20, 0xFF};
  p.faults.write_fail_at = 4096;
  p.faults.write_limit = 7;
  p.faults.deny_admin = true;
  p.status = printer::kStatusPaused;
  const std::uint8_t binary[] = {0, 0x25, 0x0A, 0x20, 0xFF};
  SetData(p, u"Bin ary", regtype::kBinary, binary, sizeof binary);
  // A null pointer with length 0 stores a value that exists and has no bytes, which differs from a
  // value that is absent.
  SetData(p, u"Empty", regtype::kBinary, nullptr, 0);
  const std::uint32_t one = 1;
  SetData(p, u"Write2Prn", regtype::kDword, reinterpret_cast<const std::uint8_t*>(&one), 4);
  PutPrinter(db, p);
  JobStart start;
  start.document = u"% job";
  start.datatype = u"RAW";
  start.machine = u"\\\\HOST";
  start.submitted = 0x01D0000012345678ull;
  start.devmode = {9, 8, 7};
  Job& job = CreateJob(db, *FindPrinter(db, p.name), start);
  CountPage(job);
  Driver driver;
  driver.name = u"TX6200 Series";
  driver.environment = u"Windows NT x86";
  driver.driver_file = u"rasterdrv.dll";
  driver.monitor = u"TX6200 Monitor";
  driver.dependent_files = {u"colorpipe.dll", u"QV28 RES.dll"};
  PutDriver(db, driver);
  driver.name = u"Other";
  driver.dependent_files.clear();
  PutDriver(db, driver);
  ASSERT_EQ(PutMonitor(db, {u"TX6200 Monitor", u"Windows NT x86", u"langmon.dll"}), err::kOk);
  // A monitor name is unique whatever its case or environment, and a second one is refused. A
  // print processor of the same name and environment replaces the earlier entry instead, which is
  // why one remains below, with the file jobproc.dll.
  EXPECT_EQ(PutMonitor(db, {u"tx6200 monitor", u"", u"other.dll"}), err::kMonitorAlreadyInstalled);
  PutPrintProcessor(db, {u"jobproc", u"Windows NT x86", u"old.dll"});
  PutPrintProcessor(db, {u"JobProc", u"Windows NT x86", u"jobproc.dll"});

  const std::string text = Serialize(db);
  Database back;
  std::string why;
  ASSERT_TRUE(Parse(text, &back, &why)) << why << "\n" << text;
  // Comparing the two texts catches a field that is written but lost on reading. A field that
  // Serialize never wrote would pass here, so the checks below look at the values themselves.
  EXPECT_EQ(Serialize(back), text);
  ASSERT_EQ(back.printers.size(), 1u);
  const Printer& q = back.printers[0];
  EXPECT_TRUE(q.name == p.name && q.comment == p.comment && q.port == p.port && q.location.empty());
  EXPECT_EQ(q.devmode, p.devmode);
  EXPECT_EQ(q.faults.write_fail_at, 4096u);
  EXPECT_EQ(q.faults.write_limit, 7u);
  EXPECT_TRUE(q.faults.deny_admin);
  ASSERT_NE(FindData(q, u"bin ARY"), nullptr);
  EXPECT_EQ(FindData(q, u"bin ary")->bytes, Bytes(binary, binary + sizeof binary));
  EXPECT_TRUE(FindData(q, u"Empty")->bytes.empty());
  EXPECT_EQ(back.default_printer, p.name);
  ASSERT_EQ(back.jobs.size(), 1u);
  EXPECT_EQ(back.jobs[0].document, u"% job");
  EXPECT_EQ(back.jobs[0].pages, 1u);
  EXPECT_EQ(back.jobs[0].submitted, 0x01D0000012345678ull);
  EXPECT_EQ(back.jobs[0].status, job::kSpooling);
  // The first job took id 1, and the counter travels in the file, so a reloaded database does not
  // hand out the same id again.
  EXPECT_EQ(back.next_job_id, 2u);
  ASSERT_EQ(back.drivers.size(), 2u);
  const Driver* d = FindDriver(back, u"tx6200 series", u"Windows NT x86");
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->driver_file == u"rasterdrv.dll" && d->monitor == u"TX6200 Monitor");
  EXPECT_EQ(d->dependent_files, (std::vector<std::u16string>{u"colorpipe.dll", u"QV28 RES.dll"}));
  EXPECT_TRUE(FindDriver(back, u"Other", u"Windows NT x86")->dependent_files.empty());
  ASSERT_EQ(back.monitors.size(), 1u);
  EXPECT_EQ(back.monitors[0].file, u"langmon.dll");
  ASSERT_EQ(back.print_processors.size(), 1u);
  EXPECT_EQ(FindModule(back.print_processors, u"JOBPROC")->file, u"jobproc.dll");
}

// A driver is found by name, ignoring case, together with its environment, and stays while a
// printer refers to it. Removing that printer first is what lets the same call succeed later.
TEST(SpoolDrivers, TakeRemovesByNameUnlessAPrinterUsesTheDriver) {
  Database db;
  Driver driver;
  driver.name = u"TX6200 Series";
  driver.environment = u"Windows NT x86";
  PutDriver(db, driver);
  Printer p;
  p.name = u"TX6200";
  p.driver = u"TX6200 Series";
  ASSERT_EQ(PutPrinter(db, p), err::kOk);
  PutMonitor(db, {u"TX6200 Monitor", u"Windows NT x86", u"langmon.dll"});
  PutPrintProcessor(db, {u"jobproc", u"Windows NT x86", u"jobproc.dll"});

  EXPECT_EQ(TakeDriver(db, u"tx6200 series", u"Windows NT x86"), err::kPrinterDriverInUse);
  EXPECT_EQ(TakeDriver(db, u"TX6200 Series", u"Windows 4.0"), err::kUnknownPrinterDriver);
  EXPECT_EQ(RemovePrinter(db, u"TX6200").error, err::kOk);
  EXPECT_EQ(TakeDriver(db, u"tx6200 series", u"Windows NT x86"), err::kOk);
  EXPECT_TRUE(db.drivers.empty());
  // A monitor is taken by name alone, a print processor by name and environment. The second
  // attempt must report an unknown entry rather than succeed again.
  EXPECT_EQ(TakeMonitor(db, u"tx6200 monitor"), err::kOk);
  EXPECT_EQ(TakeMonitor(db, u"tx6200 monitor"), err::kUnknownPrintMonitor);
  EXPECT_EQ(TakePrintProcessor(db, u"JOBPROC", u"Windows NT x86"), err::kOk);
  EXPECT_EQ(TakePrintProcessor(db, u"jobproc", u"Windows NT x86"), err::kUnknownPrintProcessor);
  EXPECT_TRUE(db.monitors.empty() && db.print_processors.empty());
}

// Each row breaks one rule of the format, and Parse must refuse the whole text. Examples:
// 4294967296 is one more than 32 bits hold, %C0%80 is an overlong form of U+0000, and "Abc" and
// "aBC" are the same printer because names ignore case.
TEST(SpoolCodec, DamagedFilesAreRefused) {
  const std::string head = "qspool-db 1\n";
  struct Case {
    const char* what;
    std::string text;
  };
  //  what                   file text
  const Case cases[] = {
      {"empty", ""},
      {"other header", "qspool-db 2\n"},
      {"unknown record", head + "printers x\n"},
      {"bad escape", head + "printer a%G1\nend\n"},
      {"cut escape", head + "printer a%4\nend\n"},
      {"bad UTF-8", head + "printer a%C0%80\nend\n"},
      {"odd hex", head + "printer a\n devmode abc\nend\n"},
      {"bad hex", head + "printer a\n devmode zz\nend\n"},
      {"u32 overflow", head + "printer a\n status 4294967296\nend\n"},
      {"unknown field", head + "printer a\n colour red\nend\n"},
      {"job id 0", head + "job 0\nend\n"},
      {"printer twice", head + "printer Abc\nend\nprinter aBC\nend\n"},
      {"job twice", head + "job 3\nend\njob 3\nend\n"},
      {"value twice", head + "printer a\n data 4 X 01000000\n data 4 x 02000000\nend\n"},
      {"not ended", head + "printer a\n port USB001\n"},
      {"nested", head + "printer a\njob 3\nend\n"},
      {"double blank", head + "printer a\n port  USB001\nend\n"},
      {"trailing blank", head + "printer a\n port USB001 \nend\n"},
      {"extra token", head + "printer a\n port USB001 x\nend\n"},
      {"unknown driver field", head + "driver d\n colour red\nend\n"},
      {"driver not ended", head + "driver d\n driver-file a.dll\n"},
      {"short monitor", head + "monitor m %-\n"},
      {"monitor twice", head + "monitor m e a.dll\nmonitor M e b.dll\n"},
      {"nameless print processor", head + "print-processor %- e a.dll\n"},
  };
  for (const Case& c : cases) {
    Database db;
    // The counter starts at an odd value to show that a refused text leaves a fresh database
    // behind: no printers or jobs, even where complete records came before the damage, and
    // next_job_id back at 1.
    db.next_job_id = 99;
    std::string why;
    EXPECT_FALSE(Parse(c.text, &db, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    EXPECT_TRUE(db.printers.empty() && db.jobs.empty() && db.next_job_id == 1) << c.what;
  }
}

// The sequence F4 90 80 80 would decode to 0x110000, exactly one past the last code point, so the
// upper limit is tested at its edge.
TEST(SpoolText, Utf8RefusesMalformedSequences) {
  std::u16string out;
  //  overlong '/', cut 3-byte, beyond U+10FFFF, stray continuation, 5-byte lead
  for (const char* bad : {"\xC0\xAF", "\xE2\x82", "\xF4\x90\x80\x80", "\x80", "\xF8\x88\x80\x80\x80"}) {
    EXPECT_FALSE(FromUtf8(bad, &out)) << bad;
  }
  // The four characters take one, two, three and four bytes in UTF-8, and the last is a surrogate
  // pair in UTF-16, so each encoded length makes the round trip.
  ASSERT_TRUE(FromUtf8(ToUtf8(u"a\u00e9\u20ac\U0001F5A8"), &out));
  EXPECT_EQ(out, u"a\u00e9\u20ac\U0001F5A8");
}

TEST(SpoolText, NamesCompareIgnoringCase) {
  EXPECT_TRUE(SameName(u"TX6200 Printer", u"tx6200 PRINTER"));
  EXPECT_TRUE(SameName(u"\u00c4rger", u"\u00e4RGER"));
  // These two differ by 0x20, just as the letters 0xC4 and 0xE4 above do, so folding the whole
  // Latin-1 range by that offset would wrongly make them equal.
  EXPECT_FALSE(SameName(u"\u00d7", u"\u00f7"));  // multiplication and division signs are no letters
  EXPECT_FALSE(SameName(u"abc", u"abcd"));
}

// The last ", Job " splits the name, so "A, B, Job 4294967295" gives the printer "A, B". What
// follows must be digits only, with a value from 1 to 4294967295, and the printer part may not be
// empty.
TEST(SpoolText, JobNames) {
  struct Case {
    std::u16string name;
    bool ok;
    std::u16string printer;
    std::uint32_t id;
  };
  //  name                        job?   printer          id
  const Case cases[] = {
      {u"TX6200, Job 12", true, u"TX6200", 12},
      {u"A, B, Job 4294967295", true, u"A, B", 4294967295u},
      {u"TX6200, Job 0", false, u"", 0},
      {u"TX6200, Job 4294967296", false, u"", 0},
      {u"TX6200, Job 1x", false, u"", 0},
      {u"TX6200, Job ", false, u"", 0},
      {u", Job 3", false, u"", 0},
      {u"TX6200,Job 3", false, u"", 0},
      {u"TX6200", false, u"", 0},
  };
  for (const Case& c : cases) {
    std::u16string printer;
    std::uint32_t id = 0;
    EXPECT_EQ(ParseJobName(c.name, &printer, &id), c.ok) << ToUtf8(c.name);
    // The outputs are checked for accepted names only; a caller should not read them after a
    // refusal.
    if (c.ok) {
      EXPECT_EQ(printer, c.printer) << ToUtf8(c.name);
      EXPECT_EQ(id, c.id) << ToUtf8(c.name);
    }
  }
  EXPECT_TRUE(IsKnownDatatype(u"raw"));
  EXPECT_TRUE(IsKnownDatatype(u"NT EMF 1.008"));
  EXPECT_FALSE(IsKnownDatatype(u"PSCRIPT1"));
}

// On a printer without a monitor or a print processor of its own, the end of the document counts
// as printed. The keep attribute then decides whether the job stays as kPrinted or is removed in
// the same call.
TEST(SpoolJobs, FinishedJobsArePrintedAndKeptOnlyWhereAsked) {
  Database db = TwoPrinters();
  const std::uint32_t kept = Spool(db, u"Keep");
  const std::uint32_t dropped = Spool(db, u"Drop");
  EXPECT_EQ(FindJob(db, kept)->status, job::kSpooling);

  Outcome out = EndDocument(db, kept);
  EXPECT_TRUE(out.removed.empty());
  EXPECT_EQ(FindJob(db, kept)->status, job::kPrinted);

  out = EndDocument(db, dropped);
  EXPECT_EQ(out.removed, std::vector<std::uint32_t>{dropped});
  EXPECT_EQ(FindJob(db, dropped), nullptr);
}

TEST(SpoolJobs, PausedPrinterOrJobHoldsFinishedJobs) {
  Database db = TwoPrinters();
  Printer& drop = *FindPrinter(db, u"Drop");
  EXPECT_EQ(ControlPrinter(db, drop, printer::kControlPause, 0).error, err::kOk);
  const std::uint32_t a = Spool(db, u"Drop");
  const std::uint32_t b = Spool(db, u"Drop");
  EXPECT_EQ(ControlJob(db, u"Drop", b, job::kControlPause).error, err::kOk);
  EndDocument(db, a);
  EndDocument(db, b);
  // Status 0 means completely written and waiting: kSpooling is gone, and the pause belongs to the
  // printer, not to the job. Job b carries a pause of its own and shows kPaused.
  EXPECT_EQ(FindJob(db, a)->status, 0u);
  EXPECT_EQ(FindJob(db, b)->status, job::kPaused);
  // Positions count from 1 within the queue, so the second job is at 2.
  EXPECT_EQ(JobPosition(db, *FindJob(db, b)), 2u);

  // Resuming the printer frees only jobs without a pause of their own. Job a counts as printed and
  // is dropped, while b waits for its own resume.
  Outcome out = ControlPrinter(db, *FindPrinter(db, u"Drop"), printer::kControlResume, 0);
  EXPECT_EQ(out.removed, std::vector<std::uint32_t>{a});
  EXPECT_EQ(FindJob(db, b)->status, job::kPaused);
  out = ControlJob(db, u"Drop", b, job::kControlResume);
  EXPECT_EQ(out.removed, std::vector<std::uint32_t>{b});
  EXPECT_EQ(JobCount(db, u"Drop"), 0u);
}

// While kSpooling is set the writer still uses the job, so a delete only adds kDeleting. Further
// writes are answered with kPrintCancelled, and EndDocument removes the job, although this printer
// keeps printed jobs.
TEST(SpoolJobs, DeletingAJobBeingWrittenWaitsForItsWriter) {
  Database db = TwoPrinters();
  const std::uint32_t id = Spool(db, u"Keep");
  Outcome out = ControlJob(db, u"keep", id, job::kControlDelete);
  EXPECT_TRUE(out.removed.empty());
  EXPECT_EQ(FindJob(db, id)->status, job::kSpooling | job::kDeleting);
  EXPECT_EQ(DecideWrite(*FindPrinter(db, u"Keep"), FindJob(db, id), 0, 10).error, err::kPrintCancelled);
  out = EndDocument(db, id);
  EXPECT_EQ(out.removed, std::vector<std::uint32_t>{id});

  // A finished job goes at once, with cancel as with delete.
  const std::uint32_t done = Spool(db, u"Keep");
  EndDocument(db, done);
  out = ControlJob(db, u"Keep", done, job::kControlCancel);
  EXPECT_EQ(out.removed, std::vector<std::uint32_t>{done});
}

TEST(SpoolJobs, LastPageEjectedEndsAPrintedJob) {
  Database db = TwoPrinters();
  // The language monitor reports while the writer is still at work.
  const std::uint32_t id = Spool(db, u"Drop");
  // The status is set by hand to imitate a job that is despooled while it is still being written.
  FindJob(db, id)->status |= job::kPrinting;
  Outcome out = ControlJob(db, u"Drop", id, job::kControlLastPageEjected);
  EXPECT_TRUE(out.removed.empty());
  // The report exchanges kPrinting for kPrinted but leaves kSpooling, which holds the job in the
  // queue until the writer ends the document.
  EXPECT_EQ(FindJob(db, id)->status, job::kSpooling | job::kPrinted);
  out = EndDocument(db, id);
  EXPECT_EQ(out.removed, std::vector<std::uint32_t>{id});

  // After the writer: printed and gone, or kept on a keeping printer.
  const std::uint32_t kept = Spool(db, u"Keep");
  // A plain assignment here, not an OR: it clears kSpooling as well, so the job looks like one
  // whose writer has finished.
  FindJob(db, kept)->status = job::kPrinting;
  out = ControlJob(db, u"Keep", kept, job::kControlLastPageEjected);
  EXPECT_TRUE(out.removed.empty());
  EXPECT_EQ(FindJob(db, kept)->status, job::kPrinted);
}

// Both conditions are needed: a monitor name that is not empty, and a port made of "USB" in either
// case followed by one or more digits and nothing else.
TEST(SpoolHost, OnlyUsbPortsWithAMonitorWaitForTheHost) {
  // port, monitor, waits for the host
  struct Case {
    const char16_t* port;
    const char16_t* monitor;
    bool waits;
  } const cases[] = {
      {u"USB001", u"langmon", true}, {u"usb12", u"langmon", true}, {u"USB001", u"", false},
      {u"USB", u"langmon", false},   {u"USB01a", u"langmon", false}, {u"LPT1:", u"langmon", false},
      {u"XUSB001", u"langmon", false},
  };
  for (const Case& c : cases) {
    Printer p = MakePrinter(u"P", printer::kAttrLocal);
    p.port = c.port;
    p.monitor = c.monitor;
    EXPECT_EQ(PrintsThroughMonitor(p), c.waits) << ToUtf8(c.port) << " " << ToUtf8(c.monitor);
  }
}

TEST(SpoolHost, JobsWaitAndLeaveInQueueOrderPerPort) {
  Database db;
  for (const char16_t* name : {u"A", u"B", u"C"}) {
    Printer p = MakePrinter(name, printer::kAttrLocal);
    // Printers A and B share a port while C has its own, so the ids a1, b1, a2 form one queue
    // across two printers and c1 does not interfere.
    p.port = name[0] == u'C' ? u"USB002" : u"USB001";
    p.monitor = u"langmon";
    PutPrinter(db, p);
  }
  const std::uint32_t a1 = Spool(db, u"A");
  const std::uint32_t b1 = Spool(db, u"B");
  const std::uint32_t a2 = Spool(db, u"A");
  const std::uint32_t c1 = Spool(db, u"C");
  // Still written: nothing yet, unless the host may start at the first page.
  EXPECT_EQ(NextJobForPort(db, u"USB001", false), 0u);
  // With the early start allowed, a job still being written qualifies once it has a page. a1 is
  // older but has none, so b1 is chosen; the other calls pass false and consider only finished
  // documents.
  CountPage(*FindJob(db, b1));
  EXPECT_EQ(NextJobForPort(db, u"usb001", true), b1);
  for (std::uint32_t id : {a1, b1, a2, c1}) EXPECT_TRUE(EndDocument(db, id).removed.empty());
  EXPECT_EQ(FindJob(db, a1)->status, 0u);  // queued, not printed

  EXPECT_EQ(NextJobForPort(db, u"USB001", false), a1);
  EXPECT_EQ(NextJobForPort(db, u"USB002", false), c1);
  // StartDespooling claims the job by setting kPrinting, so the next query for this port moves on
  // to b1. Without that step the same job would be offered again.
  ASSERT_TRUE(StartDespooling(db, a1));
  EXPECT_EQ(FindJob(db, a1)->status, job::kPrinting);
  EXPECT_EQ(NextJobForPort(db, u"USB001", false), b1);
  // A paused job is passed over, a paused printer holds all of its jobs.
  ControlJob(db, u"B", b1, job::kControlPause);
  EXPECT_EQ(NextJobForPort(db, u"USB001", false), a2);
  // Nothing is left for the port now: a1 is already printing, b1 is paused, and a2 belongs to the
  // paused printer.
  ControlPrinter(db, *FindPrinter(db, u"A"), printer::kControlPause, 0);
  EXPECT_EQ(NextJobForPort(db, u"USB001", false), 0u);

  // The end: printed and dropped, or failed and kept in error.
  EXPECT_EQ(FinishPrinting(db, a1, true).removed, std::vector<std::uint32_t>{a1});
  ASSERT_TRUE(StartDespooling(db, c1));
  // A failed job stays although printer C lacks the keep attribute, and kError keeps it from being
  // offered for the port again.
  FinishPrinting(db, c1, false);
  EXPECT_EQ(FindJob(db, c1)->status, job::kError);
  EXPECT_EQ(NextJobForPort(db, u"USB002", false), 0u);
  // The job a1 has left the queue, so an id remembered from an earlier query can no longer be
  // started.
  EXPECT_FALSE(StartDespooling(db, a1));
}

// A job is reached only through the printer it belongs to, so a valid id with another printer's
// name is refused like an unknown id. The last check shows that none of the refusals touched the
// job.
TEST(SpoolJobs, ControlsRefuseForeignUnknownAndBadRequests) {
  Database db = TwoPrinters();
  const std::uint32_t id = Spool(db, u"Keep");
  EXPECT_EQ(ControlJob(db, u"Drop", id, job::kControlPause).error, err::kInvalidParameter);
  EXPECT_EQ(ControlJob(db, u"Keep", id + 1, job::kControlPause).error, err::kInvalidParameter);
  EXPECT_EQ(ControlJob(db, u"Keep", id, 99).error, err::kInvalidParameter);
  EXPECT_EQ(ControlPrinter(db, *FindPrinter(db, u"Keep"), 9, 0).error, err::kInvalidPrinterCommand);
  EXPECT_EQ(FindJob(db, id)->status, job::kSpooling);
}

TEST(SpoolJobs, PurgeAndPrinterRemoval) {
  Database db = TwoPrinters();
  const std::uint32_t open = Spool(db, u"Keep");
  const std::uint32_t done = Spool(db, u"Keep");
  EndDocument(db, done);
  const std::uint32_t other = Spool(db, u"Drop");
  // Purging removes the finished job at once but only marks the one still being written, as
  // deleting a single job does.
  Outcome out = ControlPrinter(db, *FindPrinter(db, u"Keep"), printer::kControlPurge, 0);
  EXPECT_EQ(out.removed, std::vector<std::uint32_t>{done});
  EXPECT_EQ(FindJob(db, open)->status & job::kDeleting, job::kDeleting);

  EXPECT_EQ(db.default_printer, u"Keep");
  // Removing the printer does not wait for the writer: the open job goes with it. The default
  // passes to the remaining printer, whose own job is untouched.
  out = RemovePrinter(db, u"KEEP");
  EXPECT_EQ(out.removed, std::vector<std::uint32_t>{open});
  EXPECT_EQ(db.default_printer, u"Drop");
  EXPECT_NE(FindJob(db, other), nullptr);
  EXPECT_EQ(RemovePrinter(db, u"Keep").error, err::kInvalidPrinterName);
}

TEST(SpoolJobs, RenameCarriesJobsAndDefault) {
  Database db = TwoPrinters();
  const std::uint32_t id = Spool(db, u"Keep");
  // A name held by another printer is refused even if only its case differs.
  EXPECT_EQ(RenamePrinter(db, *FindPrinter(db, u"Keep"), u"drop"), err::kPrinterAlreadyExists);
  EXPECT_EQ(RenamePrinter(db, *FindPrinter(db, u"Keep"), u"New"), err::kOk);
  // Jobs refer to their printer by name, so a rename has to rewrite that name in each of its jobs
  // and in default_printer, or they would point to a printer that no longer exists.
  EXPECT_EQ(FindJob(db, id)->printer, u"New");
  EXPECT_EQ(db.default_printer, u"New");
  EXPECT_EQ(JobCount(db, u"new"), 1u);
}

// Id 0 is never given out, since NextJobForPort returns it for "no job". After 0xFFFFFFFF the
// counter therefore goes on with 1.
TEST(SpoolJobs, JobIdsSkipThoseInUseAndWrap) {
  Database db = TwoPrinters();
  db.next_job_id = 0xFFFFFFFFu;
  EXPECT_EQ(Spool(db, u"Keep"), 0xFFFFFFFFu);
  EXPECT_EQ(Spool(db, u"Keep"), 1u);
  db.next_job_id = 0xFFFFFFFFu;
  // 0xFFFFFFFF and 1 are both still in the queue, so the search passes them and gives 2, and the
  // counter moves on to 3.
  EXPECT_EQ(Spool(db, u"Keep"), 2u);
  EXPECT_EQ(db.next_job_id, 3u);
}

TEST(SpoolWrites, FaultsDecideHowMuchIsTaken) {
  // `size` is what the job already holds and `count` what the caller offers. With a fault at 100,
  // 0 + 100 bytes just fit, while 1 + 100 would pass the mark and are refused whole, not cut to
  // 99. A limit of 0 means none; a limit of 8 turns 100 bytes into a short but successful write.
  // An empty write succeeds even with the fault at 0.
  struct Case {
    std::uint64_t fail_at;
    std::uint32_t limit;
    std::uint64_t size;
    std::uint32_t count;
    std::uint32_t error;
    std::uint32_t take;
  };
  //  fail at   limit  job size  count  error              taken
  const Case cases[] = {
      {kNever, 0, 0, 100, err::kOk, 100},
      {kNever, 0, 50, 0, err::kOk, 0},
      {kNever, 8, 0, 100, err::kOk, 8},
      {kNever, 8, 0, 5, err::kOk, 5},
      {100, 0, 0, 100, err::kOk, 100},
      {100, 0, 1, 100, err::kWriteFault, 0},
      {0, 0, 0, 1, err::kWriteFault, 0},
      {0, 0, 0, 0, err::kOk, 0},
  };
  Database db = TwoPrinters();
  Printer& p = *FindPrinter(db, u"Keep");
  const Job& job = *FindJob(db, Spool(db, u"Keep"));
  for (const Case& c : cases) {
    p.faults.write_fail_at = c.fail_at;
    p.faults.write_limit = c.limit;
    const WriteVerdict v = DecideWrite(p, &job, c.size, c.count);
    EXPECT_EQ(v.error, c.error) << c.fail_at << " " << c.limit << " " << c.size << " " << c.count;
    EXPECT_EQ(v.take, c.take) << c.fail_at << " " << c.limit << " " << c.size << " " << c.count;
  }
  p.faults.write_error = 112;  // ERROR_DISK_FULL
  p.faults.write_fail_at = 0;
  // The configured code replaces the usual kWriteFault.
  EXPECT_EQ(DecideWrite(p, &job, 0, 1).error, 112u);
  // A missing job is reported before the fault is considered: the fault at 0 is still set, yet the
  // answer is kPrintCancelled and not 112.
  EXPECT_EQ(DecideWrite(p, nullptr, 0, 1).error, err::kPrintCancelled);
}

// Fills the whole image with one byte value, so that a test can tell from which record a merged
// byte came. Sizes and version are then stored low byte first, and the field mask is cleared.
// `size` must be at least 76, the end of dmFields, or the writes would run past the buffer.
Bytes Devmode(std::uint16_t size, std::uint16_t extra, std::uint16_t driver_version, std::uint8_t fill) {
  Bytes b(size + extra, fill);
  b[dm::kSize] = static_cast<std::uint8_t>(size);
  b[dm::kSize + 1] = static_cast<std::uint8_t>(size >> 8);
  b[dm::kDriverExtra] = static_cast<std::uint8_t>(extra);
  b[dm::kDriverExtra + 1] = static_cast<std::uint8_t>(extra >> 8);
  b[dm::kDriverVersion] = static_cast<std::uint8_t>(driver_version);
  b[dm::kDriverVersion + 1] = static_cast<std::uint8_t>(driver_version >> 8);
  std::memset(&b[dm::kFields], 0, 4);
  return b;
}

// Copied with memcpy because a byte vector offers no properly typed 32-bit object at that offset.
void SetFields(Bytes* b, std::uint32_t fields) { std::memcpy(&(*b)[dm::kFields], &fields, 4); }
std::uint32_t Fields(const Bytes& b) {
  std::uint32_t f;
  std::memcpy(&f, &b[dm::kFields], 4);
  return f;
}

TEST(SpoolDevmode, ExtentNeedsSaneSizesInsideTheImage) {
  // The public part must lie between 76 and 220 bytes, and the public and private parts together
  // must fit the image: 220 + 172 = 392 passes in 392 bytes and fails in 391.
  struct Case {
    std::uint16_t size, extra;
    std::size_t image;
    bool ok;
  };
  //  dmSize  dmDriverExtra  image bytes  sane?
  const Case cases[] = {
      {220, 172, 392, true}, {220, 172, 391, false}, {220, 0, 220, true}, {76, 0, 76, true},
      {75, 0, 100, false},   {221, 0, 221, false},
  };
  for (const Case& c : cases) {
    // The builder cannot make a record below 76 bytes, so such a row is built at 76 and its size
    // byte is overwritten afterwards. One byte is enough, as the sizes in the table are below 256.
    Bytes b = Devmode(c.size < 76 ? 76 : c.size, 0, 0, 0);
    b.resize(c.image < 76 ? 76 : c.image);
    b[dm::kSize] = static_cast<std::uint8_t>(c.size);
    b[dm::kDriverExtra] = static_cast<std::uint8_t>(c.extra);
    b[dm::kDriverExtra + 1] = static_cast<std::uint8_t>(c.extra >> 8);
    std::size_t total = 0;
    EXPECT_EQ(DevmodeExtent(b.data(), c.image, &total), c.ok) << c.size << "+" << c.extra << " in " << c.image;
    if (c.ok) {
      EXPECT_EQ(total, std::size_t{c.size} + c.extra);
    }
  }
  EXPECT_FALSE(DevmodeExtent(nullptr, 392, nullptr));
}

TEST(SpoolDevmode, MergeTakesMarkedFieldsAndAMatchingPrivatePart) {
  Bytes base = Devmode(220, 172, 0x100, 0x11);
  SetFields(&base, 0x1);
  // Orientation and form name marked; paper size changed but not marked.
  Bytes input = Devmode(220, 172, 0x100, 0x22);
  SetFields(&input, 0x1 | 0x10000);
  Bytes merged = MergeDevmode(base, input);
  ASSERT_EQ(merged.size(), 392u);
  // The mask becomes the union of both records: 0x1 from the two of them and 0x10000 from the
  // input.
  EXPECT_EQ(Fields(merged), 0x10001u);
  EXPECT_EQ(merged[76], 0x22);   // dmOrientation
  EXPECT_EQ(merged[78], 0x11);   // dmPaperSize
  EXPECT_EQ(merged[102], 0x22);  // dmFormName
  EXPECT_EQ(merged[0], 0x11);    // dmDeviceName stays the printer's
  EXPECT_EQ(merged[300], 0x22);  // private part of the same driver

  // Another driver version's private part, a shorter record, a broken one.
  input = Devmode(220, 172, 0x200, 0x33);
  SetFields(&input, 0x1);
  // The private part starts at offset 220 and is taken over only when the driver versions agree;
  // with 0x200 against 0x100 the printer's bytes stay.
  EXPECT_EQ(MergeDevmode(base, input)[300], 0x11);
  input = Devmode(156, 0, 0x100, 0x44);
  // Both fields are marked, but the input's public part is only 156 bytes long. The form name
  // covers bytes 102 to 165 and so does not fit, while the paper size at 78 does.
  SetFields(&input, 0x10000 | 0x2);
  merged = MergeDevmode(base, input);
  EXPECT_EQ(merged[78], 0x44);   // inside 156 bytes
  EXPECT_EQ(merged[102], 0x11);  // dmFormName ends beyond them
  // A declared size of 10 is below the minimum of 76, so the input as a whole is ignored and the
  // base comes back unchanged.
  input[dm::kSize] = 10;
  EXPECT_EQ(MergeDevmode(base, input), base);
}

TEST(SpoolDevmode, DefaultRecordNamesThePrinter) {
  const Bytes d = DefaultDevmode(u"A printer name longer than thirty-one characters");
  std::size_t total = 0;
  ASSERT_TRUE(DevmodeExtent(d.data(), d.size(), &total));
  EXPECT_EQ(total, 220u);
  EXPECT_EQ(d[0], 'A');
  // The device name holds 32 UTF-16 units of two bytes each, so byte 60 is the low byte of the
  // 31st character, the last one kept. Unit 31 must be zero even though the name goes on.
  EXPECT_EQ(d[2 * 30], 'r');
  EXPECT_EQ(d[2 * 31], 0);  // always terminated
  EXPECT_EQ(d[dm::kSpecVersion + 1], 0x04);
}

}  // namespace
