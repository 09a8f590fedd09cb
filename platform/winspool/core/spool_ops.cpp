// Printer and job state changes of the stand-in spooler. Without a port to
// print to, a finished job counts as printed at once unless it or its
// printer is paused; printed jobs stay in the queue only on printers that
// keep printed jobs.
#include <algorithm>

#include "platform/winspool/core/spool_model.h"

namespace qspool {
namespace {

bool IsOfPrinter(const Job& job, std::u16string_view printer) { return SameName(job.printer, printer); }

// An id that is already gone adds nothing to `removed`. The erase shifts db.jobs, so Job pointers
// taken before the call must not be used after it.
void RemoveJob(Database& db, std::uint32_t id, Outcome* out) {
  auto it = std::find_if(db.jobs.begin(), db.jobs.end(), [id](const Job& j) { return j.id == id; });
  if (it == db.jobs.end()) return;
  db.jobs.erase(it);
  out->removed.push_back(id);
}

std::vector<std::uint32_t> JobsOf(const Database& db, std::u16string_view printer) {
  std::vector<std::uint32_t> ids;
  for (const Job& job : db.jobs) {
    if (IsOfPrinter(job, printer)) ids.push_back(job.id);
  }
  return ids;
}

// A job whose data is complete goes to the (absent) port, unless something
// holds it back.
void Despool(Database& db, std::uint32_t id, Outcome* out) {
  Job* job = FindJob(db, id);
  if (!job) return;
  // Each hold has its own way back here: EndDocument clears spooling, ControlJob's resume clears
  // the pause. A job already printing or marked deleting is left to FinishPrinting or its writer.
  if (job->status & (job::kSpooling | job::kPaused | job::kPrinting | job::kDeleting)) return;
  const Printer* p = FindPrinter(db, job->printer);
  // Resuming the printer runs its jobs through here again, so a job stopped by the pause needs no
  // mark of its own.
  if (!p || (p->status & printer::kStatusPaused)) return;
  // The job keeps its status unchanged, so that NextJobForPort can still pick it and
  // StartDespooling can mark it printing.
  if (PrintsThroughMonitor(*p)) return;  // the despooling host's to take
  if (HostsPrintProcessor(*p)) {
    // The job stays in the printing state until FinishPrinting reports the result; listing it in
    // `started` tells the caller to start the processor.
    job->status = (job->status & ~(job::kRestart | job::kError | job::kPrinted)) | job::kPrinting;
    out->started.push_back(id);
    return;
  }
  // With no processor to wait for, the job is printed at once: a restarted job at 0x800 becomes
  // 0x80.
  job->status = (job->status & ~(job::kRestart | job::kError)) | job::kPrinted;
  if (!(p->attributes & printer::kAttrKeepPrintedJobs)) RemoveJob(db, id, out);
}

// Cancel or delete: a job still being written or printed is only marked,
// and goes when its writer lets it go.
void CancelJob(Database& db, std::uint32_t id, Outcome* out) {
  Job* job = FindJob(db, id);
  if (!job) return;
  // Removing the job now would pull it from under its writer or print processor. EndDocument or
  // FinishPrinting removes it later, when it sees the deleting mark.
  if (job->status & (job::kSpooling | job::kPrinting)) {
    job->status |= job::kDeleting;
  } else {
    RemoveJob(db, id, out);
  }
}

}  // namespace

Printer* FindPrinter(Database& db, std::u16string_view name) {
  for (Printer& p : db.printers) {
    if (SameName(p.name, name)) return &p;
  }
  return nullptr;
}

const Printer* FindPrinter(const Database& db, std::u16string_view name) {
  for (const Printer& p : db.printers) {
    if (SameName(p.name, name)) return &p;
  }
  return nullptr;
}

Job* FindJob(Database& db, std::uint32_t id) {
  for (Job& job : db.jobs) {
    if (job.id == id) return &job;
  }
  return nullptr;
}

std::uint32_t JobCount(const Database& db, std::u16string_view printer) {
  return static_cast<std::uint32_t>(
      std::count_if(db.jobs.begin(), db.jobs.end(), [&](const Job& j) { return IsOfPrinter(j, printer); }));
}

// Counts the printer's jobs in queue order up to and including this one. With jobs of printers A,
// B, A, the third has position 2. A job that is not in db.jobs would get the full count.
std::uint32_t JobPosition(const Database& db, const Job& job) {
  std::uint32_t position = 0;
  for (const Job& j : db.jobs) {
    if (IsOfPrinter(j, job.printer)) ++position;
    if (j.id == job.id) break;
  }
  return position;
}

const DataValue* FindData(const Printer& p, std::u16string_view name) {
  for (const DataValue& v : p.data) {
    if (SameName(v.name, name)) return &v;
  }
  return nullptr;
}

void SetData(Printer& p, std::u16string_view name, std::uint32_t type, const std::uint8_t* data, std::size_t size) {
  DataValue* target = nullptr;
  for (DataValue& v : p.data) {
    if (SameName(v.name, name)) target = &v;
  }
  // An existing value keeps its stored spelling of the name; only its type and bytes change.
  if (!target) {
    p.data.emplace_back();
    target = &p.data.back();
    target->name.assign(name);
  }
  target->type = type;
  target->bytes.assign(data, data + size);
}

std::uint32_t PutPrinter(Database& db, const Printer& p) {
  if (p.name.empty()) return err::kInvalidPrinterName;
  // A name that differs only in case counts as the same printer, so its jobs and the default take
  // over the new spelling before the record is overwritten.
  if (Printer* old = FindPrinter(db, p.name)) {
    for (Job& job : db.jobs) {
      if (IsOfPrinter(job, old->name)) job.printer = p.name;
    }
    if (SameName(db.default_printer, p.name)) db.default_printer = p.name;
    *old = p;
  } else {
    db.printers.push_back(p);
  }
  if (db.default_printer.empty()) db.default_printer = p.name;
  return err::kOk;
}

Outcome RemovePrinter(Database& db, std::u16string_view name) {
  Outcome out;
  auto it = std::find_if(db.printers.begin(), db.printers.end(), [&](const Printer& p) { return SameName(p.name, name); });
  if (it == db.printers.end()) {
    out.error = err::kInvalidPrinterName;
    return out;
  }
  // The jobs go at once, even those still spooling or printing; their ids reach the caller through
  // `removed`.
  for (std::uint32_t id : JobsOf(db, name)) RemoveJob(db, id, &out);
  // Must be read before the erase, which invalidates `it`.
  const bool was_default = SameName(db.default_printer, it->name);
  db.printers.erase(it);
  // The first remaining printer takes over as default; with none left the name becomes empty,
  // which lets PutPrinter choose the next one added.
  if (was_default) db.default_printer = db.printers.empty() ? std::u16string() : db.printers.front().name;
  return out;
}

std::uint32_t RenamePrinter(Database& db, Printer& p, std::u16string_view new_name) {
  if (new_name.empty()) return err::kInvalidPrinterName;
  // This comparison is exact, so a change of case alone still goes through.
  if (p.name == new_name) return err::kOk;
  const Printer* other = FindPrinter(db, new_name);
  // For a change of case alone the look-up finds `p` itself, which is no conflict.
  if (other && other != &p) return err::kPrinterAlreadyExists;
  for (Job& job : db.jobs) {
    if (IsOfPrinter(job, p.name)) job.printer.assign(new_name);
  }
  if (SameName(db.default_printer, p.name)) db.default_printer.assign(new_name);
  // Changed last, because the jobs and the default above are matched against the old name.
  p.name.assign(new_name);
  return err::kOk;
}

Outcome ControlPrinter(Database& db, Printer& p, std::uint32_t command, std::uint32_t status) {
  Outcome out;
  const std::u16string name = p.name;
  switch (command) {
    case printer::kControlPause:
      p.status |= printer::kStatusPaused;
      break;
    case printer::kControlResume:
      p.status &= ~printer::kStatusPaused;
      for (std::uint32_t id : JobsOf(db, name)) Despool(db, id, &out);
      break;
    case printer::kControlPurge:
      // Jobs being written or printed are only marked, so a purge can leave some in the queue for
      // a while.
      for (std::uint32_t id : JobsOf(db, name)) CancelJob(db, id, &out);
      break;
    case printer::kControlSetStatus:
      p.status = status;
      break;
    default:
      out.error = err::kInvalidPrinterCommand;
      break;
  }
  return out;
}

Job& CreateJob(Database& db, const Printer& p, const JobStart& start) {
  // Id 0 is never given out, since NextJobForPort returns 0 for no job. The search skips ids in
  // use and wraps: after 0xFFFFFFFF comes 1.
  std::uint32_t id = db.next_job_id == 0 ? 1 : db.next_job_id;
  while (FindJob(db, id)) id = id == 0xFFFFFFFFu ? 1 : id + 1;
  db.next_job_id = id == 0xFFFFFFFFu ? 1 : id + 1;
  Job job;
  job.id = id;
  job.printer = p.name;
  job.document = start.document;
  job.datatype = start.datatype;
  job.user = start.user;
  job.machine = start.machine;
  job.status = job::kSpooling;
  job.priority = 1;
  job.submitted = start.submitted;
  job.devmode = start.devmode;
  db.jobs.push_back(std::move(job));
  // The reference points into db.jobs and holds only until a job is added or removed.
  return db.jobs.back();
}

void CountPage(Job& job) {
  // Stops at the largest value, as wrapping to 0 would make NextJobForPort's early mode take the
  // job for one without pages.
  if (job.pages != 0xFFFFFFFFu) ++job.pages;
}

Outcome EndDocument(Database& db, std::uint32_t job_id) {
  Outcome out;
  Job* job = FindJob(db, job_id);
  if (!job) return out;  // deleted meanwhile: nothing left to end
  job->status &= ~job::kSpooling;
  // When a deleted job is still printing, Despool leaves it alone and FinishPrinting removes it.
  if ((job->status & job::kDeleting) && !(job->status & job::kPrinting)) {
    RemoveJob(db, job_id, &out);
  } else {
    Despool(db, job_id, &out);
  }
  return out;
}

Outcome AbortDocument(Database& db, std::uint32_t job_id) {
  Outcome out;
  // Removes the job whatever its status; one that is already gone is no error.
  RemoveJob(db, job_id, &out);
  return out;
}

bool HostsPrintProcessor(const Printer& p) {
  return !p.print_processor.empty() && !SameName(p.print_processor, u"WinPrint");
}

Outcome FinishPrinting(Database& db, std::uint32_t job_id, bool printed) {
  Outcome out;
  Job* job = FindJob(db, job_id);
  if (!job) return out;
  // Cleared on every outcome, or Despool and NextJobForPort would go on treating the job as busy.
  job->status &= ~job::kPrinting;
  const Printer* p = FindPrinter(db, job->printer);
  // A printer that no longer exists keeps nothing.
  const bool keep = p && (p->attributes & printer::kAttrKeepPrintedJobs);
  // Deletion comes before the result, so a cancelled job goes even when it printed or failed.
  if (job->status & job::kDeleting) {
    RemoveJob(db, job_id, &out);
  } else if (!printed) {
    // Failed, even when a monitor reported the page ejected before.
    job->status = (job->status & ~job::kPrinted) | job::kError;
  } else {
    job->status |= job::kPrinted;
    if (!keep) RemoveJob(db, job_id, &out);
  }
  return out;
}

bool PrintsThroughMonitor(const Printer& p) {
  const std::u16string_view port = p.port;
  // The minimum of four characters demands at least one digit, since all_of accepts an empty
  // range. "USB001" and "usb1" pass; "USB" and "USB001:" do not.
  if (p.monitor.empty() || port.size() < 4 || !SameName(port.substr(0, 3), u"USB")) return false;
  return std::all_of(port.begin() + 3, port.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

std::uint32_t NextJobForPort(const Database& db, std::u16string_view port, bool early) {
  // Failed and printed jobs are passed over until ControlJob's restart clears those bits.
  constexpr std::uint32_t kHeld = job::kPaused | job::kPrinting | job::kDeleting | job::kError | job::kPrinted;
  for (const Job& job : db.jobs) {
    const Printer* p = FindPrinter(db, job.printer);
    if (!p || !PrintsThroughMonitor(*p) || !SameName(p->port, port)) continue;
    if ((p->status & printer::kStatusPaused) || (job.status & kHeld)) continue;
    // A job still spooling qualifies only in early mode and once CountPage has counted a page.
    if ((job.status & job::kSpooling) && !(early && job.pages > 0)) continue;
    return job.id;
  }
  return 0;
}

bool StartDespooling(Database& db, std::uint32_t job_id) {
  Job* job = FindJob(db, job_id);
  if (!job) return false;
  // Setting the printing bit keeps NextJobForPort from choosing this job again.
  job->status = (job->status & ~(job::kRestart | job::kError | job::kPrinted)) | job::kPrinting;
  return true;
}

Outcome ControlJob(Database& db, std::u16string_view printer, std::uint32_t job_id, std::uint32_t command) {
  Outcome out;
  Job* job = FindJob(db, job_id);
  // A job of another printer gets the same error as a missing one.
  if (!job || !IsOfPrinter(*job, printer)) {
    out.error = err::kInvalidParameter;
    return out;
  }
  switch (command) {
    case job::kControlPause:
      job->status |= job::kPaused;
      break;
    case job::kControlResume:
      job->status &= ~job::kPaused;
      Despool(db, job_id, &out);
      break;
    case job::kControlCancel:
    case job::kControlDelete:
      CancelJob(db, job_id, &out);
      break;
    case job::kControlRestart:
      // Clearing the old result makes the job eligible again; while it is spooling, paused or
      // printing, Despool changes nothing.
      job->status = (job->status & ~(job::kPrinted | job::kComplete | job::kError)) | job::kRestart;
      Despool(db, job_id, &out);
      break;
    case job::kControlSentToPrinter:
      job->status |= job::kComplete;
      break;
    case job::kControlLastPageEjected: {
      // The language monitor's word that the device has the whole job.
      job->status = (job->status & ~job::kPrinting) | job::kPrinted;
      const Printer* p = FindPrinter(db, job->printer);
      const bool keep = p && (p->attributes & printer::kAttrKeepPrintedJobs);
      // While the writer is still spooling the job stays, because DecideWrite answers a missing
      // job with kPrintCancelled.
      if (!(job->status & job::kSpooling) && ((job->status & job::kDeleting) || !keep)) RemoveJob(db, job_id, &out);
      break;
    }
    default:
      out.error = err::kInvalidParameter;
      break;
  }
  return out;
}

WriteVerdict DecideWrite(const Printer& p, const Job* job, std::uint64_t size, std::uint32_t count) {
  WriteVerdict v;
  if (!job || (job->status & job::kDeleting)) {
    v.error = err::kPrintCancelled;
    return v;
  }
  // An empty write succeeds before the faults are looked at.
  if (count == 0) return v;
  // The whole request is tested, before the per-call limit cuts it. With write_fail_at 100 and 90
  // bytes held, a write of 20 fails and takes nothing, while one of 10 passes.
  if (p.faults.write_fail_at != kNever && size + count > p.faults.write_fail_at) {
    v.error = p.faults.write_error;
    return v;
  }
  // With write_limit 8, a call of 20 bytes takes 8 and still reports success.
  v.take = p.faults.write_limit != 0 ? std::min(count, p.faults.write_limit) : count;
  return v;
}

}  // namespace qspool
