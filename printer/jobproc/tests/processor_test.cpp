// Opening, controlling and closing job records, and the EMF hand-over, on
// the scripted platform.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "printer/jobproc/core/job_record.h"
#include "printer/jobproc/tests/fake_platform.h"
#include "shared/memory.h"

namespace {

using namespace jobproc;
using jobproc_test::FakePlatform;
using jobproc_test::OpenWith;

// Drives the life of a job record, from OpenJob through ControlJob and PrintJob to CloseJob, with
// FakePlatform supplying the printers, events, DCs and playback library through its seams. The
// tests set the fake's switches, act on a record and read back its fields, the fake's last error
// and its logs. Where live_objects() is checked after a close or a failed open, it has to be 0,
// which shows that no handle was left behind.
std::u16string Str(const char16_t* s) { return s ? std::u16string(s) : std::u16string(u"(null)"); }

TEST(OpenJob, FillsTheRecord) {
  FakePlatform fake;
  // A DEVMODEW keeps dmSize at offset 68 and dmDriverExtra at 70, and its full length is their
  // sum, here 220 + 8 = 228. The 0x5A fill lets the comparison below catch a copy that stops at
  // 220 and drops the driver's part.
  std::vector<std::uint8_t> devmode(220 + 8, 0x5A);
  const std::uint16_t size = 220, extra = 8;
  std::memcpy(&devmode[68], &size, 2);
  std::memcpy(&devmode[70], &extra, 2);
  OpenData data;
  // Lower case on purpose: the datatype is recognised without regard to case, while datatype_name
  // keeps the spelling it was given.
  data.datatype = u"nt emf 1.008";
  data.parameters = u"X=1;";
  data.document = u"Budget";
  data.job_id = 42;
  data.output_file = u"FILE:";
  // Differs from the P passed to OpenJob, because the record keeps both names and a mix-up of the
  // two would otherwise go unseen.
  data.printer_name = u"P (open data)";
  data.devmode = devmode.data();
  ProcessorJob* job = OpenJob(u"P", &data, fake.seams());
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->signature, 0x5051u);
  EXPECT_EQ(job->size, sizeof(ProcessorJob));
  EXPECT_EQ(job->reserved, 0u);
  EXPECT_EQ(job->status.load(), 0u);
  EXPECT_NE(job->pause_event, nullptr);
  EXPECT_EQ(job->datatype, 3u);
  EXPECT_EQ(job->printer, nullptr) << "only RAW jobs keep a printer handle";
  EXPECT_EQ(Str(job->printer_name), u"P");
  EXPECT_EQ(Str(job->document), u"Budget");
  EXPECT_EQ(Str(job->output_file), u"FILE:");
  EXPECT_EQ(Str(job->datatype_name), u"nt emf 1.008");
  EXPECT_EQ(Str(job->parameters), u"X=1;");
  EXPECT_EQ(Str(job->open_printer_name), u"P (open data)");
  EXPECT_EQ(job->job_id, 42u);
  EXPECT_EQ(job->copies, 1u);
  EXPECT_EQ(job->tab_size, 8u);
  EXPECT_EQ(job->dc.load(), nullptr);
  ASSERT_NE(job->devmode, nullptr);
  EXPECT_NE(job->devmode, static_cast<const void*>(devmode.data())) << "a copy";
  EXPECT_EQ(std::memcmp(job->devmode, devmode.data(), devmode.size()), 0);
  EXPECT_NE(job->emfplay, nullptr);
  for (std::uint8_t b : job->tail) ASSERT_EQ(b, 0);
  EXPECT_TRUE(CloseJob(job, fake.seams()));
  EXPECT_EQ(fake.live_objects(), 0) << "close releases every handle";
}

// What a record holds depends on its datatype: RAW keeps a printer handle and no DC, TEXT gets its
// DC at open, and EMF takes a copy of the DEVMODE if there is one.
TEST(OpenJob, ByDatatype) {
  FakePlatform fake;
  ProcessorJob* raw = OpenWith(fake, u"RAW");
  ASSERT_NE(raw, nullptr);
  EXPECT_NE(raw->printer, nullptr);
  EXPECT_EQ(raw->dc.load(), nullptr);
  // Only the address counts. A TEXT open passes the pointer on to the DC and keeps no copy, so an
  // int will do in place of a real DEVMODE.
  const int devmode = 0;
  ProcessorJob* text = OpenWith(fake, u"TEXT", nullptr, &devmode);
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text->dc.load(), nullptr);
  EXPECT_EQ(fake.dc_devmode, &devmode) << "the DC is made with the job's DEVMODE";
  EXPECT_EQ(text->devmode, nullptr);
  ProcessorJob* emf = OpenWith(fake, u"NT EMF 1.006");
  ASSERT_NE(emf, nullptr);
  EXPECT_EQ(emf->devmode, nullptr) << "no DEVMODE in the open data";
  for (ProcessorJob* j : {raw, text, emf}) EXPECT_TRUE(CloseJob(j, fake.seams()));
  EXPECT_EQ(fake.live_objects(), 0);
}

TEST(OpenJob, Refusals) {
  FakePlatform fake;
  EXPECT_EQ(OpenJob(u"P", nullptr, fake.seams()), nullptr);
  EXPECT_EQ(fake.last_error, 87u);
  // Cleared so that the 87 of the refusal before cannot satisfy the next check.
  fake.last_error = 0;
  EXPECT_EQ(OpenWith(fake, nullptr), nullptr);
  EXPECT_EQ(fake.last_error, 87u);
  fake.last_error = 0;
  EXPECT_EQ(OpenWith(fake, u""), nullptr);
  EXPECT_EQ(fake.last_error, 87u);
  EXPECT_EQ(OpenWith(fake, u"NT EMF 1.003"), nullptr);
  EXPECT_EQ(fake.last_error, 1804u);
  // The printer, the DC or the event not to be had.
  fake.printers.clear();
  // RAW fails here for want of the printer handle, TEXT for want of the DC.
  EXPECT_EQ(OpenWith(fake, u"RAW"), nullptr);
  EXPECT_EQ(OpenWith(fake, u"TEXT"), nullptr);
  fake.printers = {u"P"};
  fake.event_fails = true;
  // The printer can be opened again, so this time the event is what fails, and whatever the open
  // had already obtained must be given back.
  EXPECT_EQ(OpenWith(fake, u"RAW"), nullptr);
  EXPECT_EQ(fake.live_objects(), 0) << "a failed open leaves nothing open";
}

TEST(OpenJob, OutOfMemoryAtEveryAllocation) {
  FakePlatform fake;
  // The loop has no upper bound and ends at the first open that succeeds. An open makes six small
  // allocations, so n = 1 to 6 each break one of them, and n = 7 is never reached inside the open.
  for (int n = 1;; ++n) {
    mem::FailNth(mem::Kind::kSmall, n);
    ProcessorJob* job = OpenWith(fake, u"NT EMF 1.008", u"COPIES=2;");
    // Switched off before the checks, so that an armed failure that was not used up cannot strike
    // later code.
    mem::FailNth(mem::Kind::kSmall, 0);
    if (job != nullptr) {
      EXPECT_EQ(n, 7) << "the record and five string copies allocate";
      CloseJob(job, fake.seams());
      break;
    }
    EXPECT_EQ(fake.live_objects(), 0) << "allocation " << n;
  }
}

// COPIES from the parameters, checked against what the printer can make.
TEST(OpenJob, Copies) {
  struct Case {
    const char16_t* datatype;
    const char16_t* parameters;
    std::uint32_t attributes;
    bool attributes_fail;
    std::uint32_t copies;
    std::uint32_t tabs;
  };
  // datatype          parameters            attributes  fail   copies  tabs
  const Case cases[] = {
      {u"NT EMF 1.008", u"COPIES=3;", 0x40, false, 3, 8},
      {u"NT EMF 1.008", u"COPIES=3;", 0x2, false, 1, 8},
      {u"NT EMF 1.008", u"COPIES=3;", 0, true, 1, 8},
      {u"NT EMF 1.008", u"COPIES=0;", 0x2, false, 0, 8},
      {u"RAW", u"COPIES=2;", 0, false, 2, 8},
      {u"RAW", u"COPIES=2;", 0x2, false, 1, 8},
      {u"RAW", u"TABS=3;", 0, false, 1, 8},
      {u"TEXT", u"TABS=3;COPIES=4;", 0, false, 4, 3},
      {u"TEXT", u"TABS=0;", 0, false, 1, 8},
      {u"TEXT", nullptr, 0, false, 1, 8},
  };
  // A count above 1 holds only if the printer's attributes can be read and allow it: COPIES=3
  // stays 3 with 0x40 but becomes 1 with 0x2 or when the query fails. COPIES=0 is kept even with
  // 0x2. TABS counts for TEXT only, and 0 falls back to 8.
  for (const Case& c : cases) {
    FakePlatform fake;
    fake.attributes = c.attributes;
    fake.attributes_fail = c.attributes_fail;
    ProcessorJob* job = OpenWith(fake, c.datatype, c.parameters);
    ASSERT_NE(job, nullptr);
    const std::u16string shown = Str(c.parameters);
    SCOPED_TRACE(std::string(shown.begin(), shown.end()));
    EXPECT_EQ(job->copies, c.copies);
    EXPECT_EQ(job->tab_size, c.tabs);
    // Event and playback module, and the RAW job's printer or the TEXT
    // job's DC: the check's own printer handle is closed again.
    EXPECT_EQ(fake.live_objects(), procjob::IsEmf(job->datatype) ? 2 : 3);
    CloseJob(job, fake.seams());
    EXPECT_EQ(fake.live_objects(), 0);
  }
}

// An EMF open needs the printer just to check COPIES, so an unknown name costs the extra copies, 3
// becoming 1, and not the job. A RAW open, which keeps the handle, is refused in that case.
TEST(OpenJob, CopiesFallBackWhenThePrinterCannotBeOpenedAgain) {
  FakePlatform fake;
  jobproc::OpenData data;
  data.datatype = u"NT EMF 1.008";
  data.parameters = u"COPIES=3;";
  ProcessorJob* job = OpenJob(u"not a printer", &data, fake.seams());
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->copies, 1u);
  CloseJob(job, fake.seams());
}

TEST(CheckProcessorData, OnlyLiveSignedRecords) {
  FakePlatform fake;
  ProcessorJob* job = OpenWith(fake, u"RAW");
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(CheckProcessorData(job, fake), job);
  // Carries the right signature but did not come from OpenJob, so the signature alone must not be
  // enough to pass.
  ProcessorJob forged{};
  forged.signature = procjob::kSignature;
  const struct {
    ProcessorJob* job;
    const char* what;
  } bad[] = {{nullptr, "null"}, {&forged, "a signed record never handed out"}};
  for (const auto& b : bad) {
    // Each entry point makes the same check first, so print, control and close all have to refuse
    // the record with 6.
    fake.last_error = 0;
    EXPECT_EQ(CheckProcessorData(b.job, fake), nullptr) << b.what;
    EXPECT_EQ(fake.last_error, 6u) << b.what;
    EXPECT_FALSE(PrintJob(b.job, u"P, Job 7", fake.seams())) << b.what;
    EXPECT_FALSE(ControlJob(b.job, kControlPause, fake.seams())) << b.what;
    EXPECT_FALSE(CloseJob(b.job, fake.seams())) << b.what;
    EXPECT_EQ(fake.last_error, 6u) << b.what;
  }
  EXPECT_TRUE(CloseJob(job, fake.seams()));
  // The closed record is freed: it is refused by the set, never read.
  fake.last_error = 0;
  EXPECT_FALSE(ControlJob(job, kControlResume, fake.seams()));
  EXPECT_FALSE(CloseJob(job, fake.seams()));
  EXPECT_EQ(fake.last_error, 6u);
}

TEST(ControlJob, PauseResumeCancel) {
  FakePlatform fake;
  ProcessorJob* job = OpenWith(fake, u"RAW");
  ASSERT_NE(job, nullptr);
  EXPECT_TRUE(ControlJob(job, kControlPause, fake.seams()));
  EXPECT_EQ(job->status.load(), procjob::kPaused);
  EXPECT_TRUE(ControlJob(job, kControlResume, fake.seams()));
  EXPECT_EQ(job->status.load(), 0u);
  // Pause resets the event a printing job waits on, and resume sets it again.
  EXPECT_EQ(fake.events_log, (std::vector<std::string>{"reset", "set"}));
  // Resume of a job that is not paused touches nothing.
  EXPECT_TRUE(ControlJob(job, kControlResume, fake.seams()));
  EXPECT_EQ(fake.events_log.size(), 2u);
  // Codes that are no control command are refused.
  EXPECT_FALSE(ControlJob(job, 4, fake.seams()));
  EXPECT_FALSE(ControlJob(job, 0, fake.seams()));
  EXPECT_TRUE(ControlJob(job, kControlPause, fake.seams()));
  EXPECT_TRUE(ControlJob(job, kControlCancel, fake.seams()));
  EXPECT_EQ(job->status.load(), procjob::kAborted) << "cancel releases a paused job";
  // Cancel has to set the event as well, or a print waiting in the pause would never wake to see
  // that it was cancelled.
  EXPECT_EQ(fake.events_log.back(), "set");
  CloseJob(job, fake.seams());
}

TEST(ControlJob, CancelReachesTheDcOfEmfJobsOnly) {
  FakePlatform fake;
  ProcessorJob* emf = OpenWith(fake, u"NT EMF 1.007");
  ProcessorJob* text = OpenWith(fake, u"TEXT");
  ASSERT_TRUE(emf && text);
  // An EMF record has no DC until the playback stores one, so this cancel only marks the job.
  EXPECT_TRUE(ControlJob(emf, kControlCancel, fake.seams()));
  EXPECT_TRUE(std::find(fake.drawn.begin(), fake.drawn.end(), "cancel") == fake.drawn.end())
      << "no DC while the playback holds none";
  // Plays the library's part during PrintJob: it stores a DC in the record, is cancelled while
  // drawing, then takes the DC out again with exchange so that CloseJob finds none to delete. The
  // cancel before it does not keep PrintJob from handing the record over.
  fake.print_emf = [&](ProcessorJob* j, const char16_t*) {
    j->dc.store(fake.CreatePrinterDc(u"P", nullptr, 0));
    ControlJob(j, kControlCancel, fake.seams());
    fake.DeleteDc(j->dc.exchange(nullptr));
    return true;
  };
  PrintJob(emf, u"P, Job 7", fake.seams());
  EXPECT_EQ(std::count(fake.drawn.begin(), fake.drawn.end(), "cancel"), 1);
  // The TEXT record has held a DC since its open, yet cancel leaves that DC alone and the count
  // stays at 1.
  EXPECT_TRUE(ControlJob(text, kControlCancel, fake.seams()));
  EXPECT_EQ(std::count(fake.drawn.begin(), fake.drawn.end(), "cancel"), 1);
  CloseJob(emf, fake.seams());
  CloseJob(text, fake.seams());
  EXPECT_EQ(fake.live_objects(), 0);
}

TEST(ForwardEmfJob, HandsTheRecordToThePlaybackLibrary) {
  FakePlatform fake;
  ProcessorJob* job = OpenWith(fake, u"NT EMF 1.008", u"COPIES=2;");
  ASSERT_NE(job, nullptr);
  ProcessorJob* seen = nullptr;
  std::u16string document;
  // Runs in place of the library's print function and returns false, to show that its answer comes
  // back through PrintJob unchanged.
  fake.print_emf = [&](ProcessorJob* j, const char16_t* d) {
    seen = j;
    document = d;
    return false;
  };
  EXPECT_FALSE(PrintJob(job, u"P, Job 7", fake.seams())) << "the library's answer is the job's";
  EXPECT_EQ(seen, job);
  EXPECT_EQ(document, u"P, Job 7");
  EXPECT_EQ(seen->copies, 2u);
  fake.print_emf = nullptr;
  EXPECT_TRUE(PrintJob(job, u"P, Job 7", fake.seams()));
  // The library is there but its function cannot be found, which fails the print and not the
  // process.
  fake.emfplay_exports = false;
  EXPECT_FALSE(PrintJob(job, u"P, Job 7", fake.seams()));
  CloseJob(job, fake.seams());

  // Has to be set before the open, since the record gets its playback module there. The exports
  // are switched back on so that only the absent library can cause the failure.
  fake.emfplay_present = false;
  fake.emfplay_exports = true;
  job = OpenWith(fake, u"NT EMF 1.008");
  ASSERT_NE(job, nullptr) << "a missing library only shows when the job prints";
  EXPECT_FALSE(PrintJob(job, u"P, Job 7", fake.seams()));
  CloseJob(job, fake.seams());
}

TEST(CloseJob, DeletesTheDcThePlaybackLeftInTheRecord) {
  FakePlatform fake;
  ProcessorJob* job = OpenWith(fake, u"NT EMF 1.006");
  ASSERT_NE(job, nullptr);
  // Stored by hand, as an EMF open makes no DC. If the playback ends with one still in the record,
  // CloseJob is the last that can delete it.
  job->dc.store(fake.CreatePrinterDc(u"P", nullptr, 0));
  EXPECT_TRUE(CloseJob(job, fake.seams()));
  EXPECT_EQ(fake.drawn.back(), "delete");
  EXPECT_EQ(fake.live_objects(), 0);
}

}  // namespace
