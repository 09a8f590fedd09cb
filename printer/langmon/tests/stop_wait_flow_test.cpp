// The printer's stops met by a print job: at its start (the printer's alert
// read by the job's first exchange, or the stop found by the start's own
// check), as the sheet loads or mid-page (the printer's alert, the alert
// path) and at the ready check after the paper load or the eject; each
// answered as a user does, also in the moment the stop is put right; and
// behind a job the user cancelled (stop_wait_fixture.h).
#include "printer/langmon/tests/stop_wait_fixture.h"

namespace lmtest {
namespace {

// A row whose page prints whole (the record as after any job), one that
// ends cancelled, and one whose device went away.
Row Printed(const char* name, const char* state, std::vector<Step> steps) {
  return {name, Job::kPrint, state, std::move(steps), true, {}, kNoError, false};
}
Row Cancelled(const char* name, const char* state, std::vector<Step> steps) {
  return {name, Job::kPrint, state, std::move(steps), false, {}, kCancelled, true};
}
Row Lost(const char* name, const char* state, std::vector<Step> steps) {
  steps.push_back(kOfflineOk);
  return {name, Job::kPrint, state, std::move(steps), false, {}, kOffline, true};
}
// A two-page job printed whole.
Row TwoPagesPrinted(const char* name, const char* state, std::vector<Step> steps) {
  Row row = Printed(name, state, std::move(steps));
  row.pages = 2;
  return row;
}
// Two jobs queued: the first cancelled by the steps, the second printed
// whole, its own messages answered.
Row AfterACancel(const char* name, const char* state, std::vector<Step> steps) {
  Row row = Printed(name, state, std::move(steps));
  row.earlier = Earlier::kCancelled;
  return row;
}

// Where the stop is met, and what the user does. Resume with the stop put
// right goes on (the printer clears a stop raised without "until clear" at
// its resume); Resume with it left (the paper not put in) shows the message
// again, until the stop is put right and the message closes by itself, the
// job going on. Cancel, the printer's own Cancel and the job's own cancel
// (its window's Cancel Printing, or its deletion from the queue) close the
// message and end the job as cancelled, nothing printed; an unplug ends it
// with the off-line message.
//
// name, printer's state | windows met (title, button, picture, click, at the printer, act)
const Row kPrintJobRows[] = {
    // The printer's alert, raised before the job, read by its first
    // exchange (before the shared job record is the job's).
    Printed("start_alert_resume", "jam", {Jam("Resume")}),
    Printed("start_alert_resume_left", "paper-out until clear", {Out("Resume"), Out("", "clear paper-out")}),
    Printed("start_alert_jam_resume_left", "jam until clear", {Jam("Resume"), Jam("", "clear jam")}),
    Printed("start_alert_size_resume_left", "wrong-size until clear",
            {Size("Resume"), Size("", "clear wrong-size")}),
    Printed("start_alert_put_right", "paper-out until clear", {Out("", "clear paper-out")}),
    Printed("start_alert_then_a_jam", "paper-out until clear",
            {Out("", "jam until clear\nclear paper-out"), Jam("", "clear jam")}),
    Printed("start_alert_door", "cover-open", {Door("clear cover-open")}),
    Cancelled("start_alert_cancel", "paper-out", {Out("Cancel")}),
    Cancelled("start_alert_size_cancel", "wrong-size", {Size("Cancel")}),
    Cancelled("start_alert_resume_left_cancel", "paper-out until clear", {Out("Resume"), Out("Cancel")}),
    Cancelled("start_alert_printer_cancel", "paper-out", {Out("", "cancel")}),
    Cancelled("start_alert_queue_delete", "paper-out", {Out("", "", Act::kQueueDelete)}),
    Lost("start_alert_unplug", "paper-out", {Out("", "unplug")}),
    // No alert: the start's own check finds the stop.
    Printed("start_resume", "paper-out quiet", {Out("Resume")}),
    Printed("start_resume_left", "paper-out quiet until clear", {Out("Resume"), Out("", "clear paper-out")}),
    Printed("start_put_right", "paper-out quiet until clear", {Out("", "clear paper-out")}),
    Printed("start_door", "cover-open quiet", {Door("clear cover-open")}),
    Cancelled("start_jam_cancel", "jam quiet", {Jam("Cancel")}),
    Cancelled("start_size_cancel", "wrong-size quiet", {Size("Cancel")}),
    Cancelled("start_printer_cancel", "paper-out quiet", {Out("", "cancel")}),
    Cancelled("start_queue_delete", "paper-out quiet", {Out("", "", Act::kQueueDelete)}),
    Lost("start_unplug", "paper-out quiet", {Out("", "unplug")}),
    // The printer still cancelling (its own Cancel pressed before): no
    // message, the job ends cancelled.
    Cancelled("start_printer_cancelling", "set cancel-ms 600000\ncancel quiet", {}),
    // The printer's alert as the sheet loads: the alert path (read by the
    // job's status thread, or by its ready check's status read), the job
    // status window up.
    Printed("load_alert_resume", "at page=1 paper-out", {Out("Resume")}),
    Printed("load_alert_resume_left", "at page=1 paper-out until clear", {Out("Resume"), Out("", "clear paper-out")}),
    Printed("load_alert_put_right", "at page=1 paper-out until clear", {Out("", "clear paper-out")}),
    Cancelled("load_alert_cancel", "at page=1 paper-out", {Out("Cancel")}),
    Cancelled("load_alert_printer_cancel", "at page=1 paper-out", {Out("", "cancel")}),
    Cancelled("load_alert_job_window_cancel", "at page=1 paper-out", {Out("", "", Act::kJobWindowCancel)}),
    Lost("load_alert_unplug", "at page=1 paper-out", {Out("", "unplug")}),
    // A jam or a wrong size as the sheet loads: resumed, the printer feeds
    // another sheet for the jam or goes on with the sheet it has; put right
    // without a click, a jam took the sheet and the page prints again, a
    // wrong size left it and the page goes on. Each page on one sheet.
    Printed("load_alert_jam_resume", "at page=1 jam", {Jam("Resume")}),
    Printed("load_alert_jam_put_right", "at page=1 jam until clear", {Jam("", "clear jam")}),
    Printed("load_alert_size_resume", "at page=1 wrong-size", {Size("Resume")}),
    Printed("load_alert_size_put_right", "at page=1 wrong-size until clear", {Size("", "clear wrong-size")}),
    TwoPagesPrinted("load_alert_jam_resume_page_2", "at page=2 jam", {Jam("Resume")}),
    TwoPagesPrinted("load_alert_size_put_right_page_2", "at page=2 wrong-size until clear",
                    {Size("", "clear wrong-size")}),
    // Mid-page: the printer's alert as the swath data arrives, read by the
    // job's status thread; a jam loses the page, which prints again.
    Printed("mid_page_jam_resume", "at page=1+100 jam", {Jam("Resume")}),
    // The ready check after the paper load, the stop without an alert.
    Printed("ready_resume", "at page=1 paper-out quiet", {Out("Resume")}),
    Printed("ready_resume_left", "at page=1 paper-out quiet until clear",
            {Out("Resume"), Out("Resume"), Out("", "clear paper-out")}),
    Printed("ready_put_right", "at page=1 paper-out quiet until clear", {Out("", "clear paper-out")}),
    Printed("ready_jam_resume", "at page=1 jam quiet", {Jam("Resume")}),
    Printed("ready_jam_resume_left", "at page=1 jam quiet until clear",
            {Jam("Resume"), Jam("Resume"), Jam("", "clear jam")}),
    Printed("ready_size_resume", "at page=1 wrong-size quiet", {Size("Resume")}),
    Printed("ready_size_resume_left", "at page=1 wrong-size quiet until clear",
            {Size("Resume"), Size("Resume"), Size("", "clear wrong-size")}),
    Printed("ready_door", "at page=1 cover-open quiet", {Door("clear cover-open")}),
    Cancelled("ready_cancel", "at page=1 paper-out quiet", {Out("Cancel")}),
    Cancelled("ready_jam_cancel", "at page=1 jam quiet", {Jam("Cancel")}),
    Cancelled("ready_size_cancel", "at page=1 wrong-size quiet", {Size("Cancel")}),
    Cancelled("ready_printer_cancel", "at page=1 paper-out quiet", {Out("", "cancel")}),
    Cancelled("ready_job_window_cancel", "at page=1 paper-out quiet", {Out("", "", Act::kJobWindowCancel)}),
    Cancelled("ready_printer_cancelling", "at page=1 paper-out quiet\nat page=1 cancel quiet", {}),
    Lost("ready_unplug", "at page=1 paper-out quiet", {Out("", "unplug")}),
    // The ready check after the eject: a jam lost the page, which prints
    // again once resumed.
    Printed("eject_jam_resume", "at eject=1 jam quiet", {Jam("Resume")}),
    // Cancel clicked as the stop is put right, the printer's report that it
    // is over read first: the Cancel counts, at every place.
    Cancelled("start_cancel_as_paper_put_in", "paper-out quiet until clear",
              {Together(Out("Cancel", "clear paper-out"))}),
    Cancelled("start_alert_cancel_as_paper_put_in", "paper-out until clear",
              {Together(Out("Cancel", "clear paper-out"))}),
    Cancelled("load_alert_cancel_as_paper_put_in", "at page=1 paper-out until clear",
              {Together(Out("Cancel", "clear paper-out"))}),
    Cancelled("ready_cancel_as_paper_put_in", "at page=1 paper-out quiet until clear",
              {Together(Out("Cancel", "clear paper-out"))}),
    Cancelled("ready_jam_cancel_as_jam_cleared", "at page=1 jam quiet until clear",
              {Together(Jam("Cancel", "clear jam"))}),
};

// The stop lasts until the user puts it right; the first job, cancelled
// each way where its message shows, leaves the printer cancelling as the
// second starts. The second waits until the printer is done, shows its own
// message and prints whole.
//
// name, printer's state | windows met (the second job's marked)
const Row kAfterACancelRows[] = {
    AfterACancel("start_cancel", "paper-out quiet until clear", {Out("Cancel"), Second(Out("", "clear paper-out"))}),
    AfterACancel("start_printer_cancel", "paper-out quiet until clear",
                 {Out("", "cancel"), Second(Out("", "clear paper-out"))}),
    AfterACancel("start_queue_delete", "paper-out quiet until clear",
                 {Out("", "", Act::kQueueDelete), Second(Out("", "clear paper-out"))}),
    AfterACancel("ready_cancel", "at page=1 paper-out quiet until clear",
                 {Out("Cancel"), Second(Out("", "clear paper-out"))}),
    AfterACancel("ready_printer_cancel", "at page=1 paper-out quiet until clear",
                 {Out("", "cancel"), Second(Out("", "clear paper-out"))}),
    AfterACancel("ready_queue_delete", "at page=1 paper-out quiet until clear",
                 {Out("", "", Act::kQueueDelete), Second(Out("", "clear paper-out"))}),
    AfterACancel("ready_job_window_cancel", "at page=1 paper-out quiet until clear",
                 {Out("", "", Act::kJobWindowCancel), Second(Out("", "clear paper-out"))}),
    AfterACancel("mid_page_cancel", "at page=1+100 jam until clear", {Jam("Cancel"), Second(Jam("", "clear jam"))}),
    AfterACancel("mid_page_printer_cancel", "at page=1+100 jam until clear",
                 {Jam("", "cancel"), Second(Jam("", "clear jam"))}),
    AfterACancel("mid_page_queue_delete", "at page=1+100 jam until clear",
                 {Jam("", "", Act::kQueueDelete), Second(Jam("", "clear jam"))}),
    AfterACancel("mid_page_job_window_cancel", "at page=1+100 jam until clear",
                 {Jam("", "", Act::kJobWindowCancel), Second(Jam("", "clear jam"))}),
};

class PrintJobStops : public Stops {
 protected:
  PrintJobStops() : Stops("langmon_stops_") {}
};

TEST_P(PrintJobStops, AsTheUserMeetsThem) { RunRow(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, PrintJobStops, ::testing::ValuesIn(kPrintJobRows), RowName);
INSTANTIATE_TEST_SUITE_P(AfterACancel, PrintJobStops, ::testing::ValuesIn(kAfterACancelRows), RowName);

}  // namespace
}  // namespace lmtest
