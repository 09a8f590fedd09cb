// Printer and job information records (levels 1 and 2), filled for both the
// wide and the ANSI forms of the structures.
#pragma once

#include "platform/winspool/drv/shell.h"

namespace qspool {

// Turns stored printers and jobs into the Win32 information records. PackPrinters and PackJobs
// choose a level and hand the matching fill function to PackArray, which runs it twice: once with
// a Packer that has no base, to learn the size, and once over the caller's buffer. A fill must
// therefore ask for the same data in the same order both times. The type of each pointer field
// selects the wide or ANSI Packer overload, so one template body serves both forms.
template <typename Info>
void FillPrinter1(Packer& p, Info* out, const Printer& pr) {
  out->Flags = PRINTER_ENUM_ICON8;
  // The commas stay when a part is empty: name "Q", driver "D" and no location give "Q,D,".
  p.Str(&out->pDescription, pr.name + u"," + pr.driver + u"," + pr.location);
  p.Str(&out->pName, pr.name);
  p.Str(&out->pComment, pr.comment);
}

template <typename Info>
void FillPrinter2(Packer& p, Info* out, const Printer& pr, DWORD jobs) {
  out->pServerName = nullptr;
  p.Str(&out->pPrinterName, pr.name);
  p.Str(&out->pShareName, pr.share);
  p.Str(&out->pPortName, pr.port);
  p.Str(&out->pDriverName, pr.driver);
  p.Str(&out->pComment, pr.comment);
  p.Str(&out->pLocation, pr.location);
  p.Dev(&out->pDevMode, pr.devmode);
  p.Str(&out->pSepFile, pr.sep_file);
  p.Str(&out->pPrintProcessor, pr.print_processor);
  p.Str(&out->pDatatype, pr.datatype);
  p.Str(&out->pParameters, pr.parameters);
  out->pSecurityDescriptor = nullptr;
  out->Attributes = pr.attributes;
  out->Priority = pr.priority;
  out->DefaultPriority = pr.default_priority;
  out->StartTime = pr.start_time;
  out->UntilTime = pr.until_time;
  out->Status = pr.status;
  out->cJobs = jobs;
  out->AveragePPM = 0;
}

// What a job record shows besides the stored job.
struct JobView {
  // Borrowed and followed without a check, so it must be set and must outlive the packing.
  const Job* job;
  DWORD position;
  DWORD size;  // bytes of its spool file
  // May be null; FillJob2 then writes empty strings and zero times.
  const Printer* printer;
};

// Splits the 64-bit time into the two FILETIME halves. The result is in the same time zone as the
// stored value, as FileTimeToSystemTime applies no local offset.
inline SYSTEMTIME SubmittedTime(const Job& job) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(job.submitted);
  ft.dwHighDateTime = static_cast<DWORD>(job.submitted >> 32);
  SYSTEMTIME st = {};
  FileTimeToSystemTime(&ft, &st);
  return st;
}

template <typename Info>
void FillJob1(Packer& p, Info* out, const JobView& v) {
  const Job& j = *v.job;
  out->JobId = j.id;
  p.Str(&out->pPrinterName, j.printer);
  p.Str(&out->pMachineName, j.machine);
  p.Str(&out->pUserName, j.user);
  p.Str(&out->pDocument, j.document);
  p.Str(&out->pDatatype, j.datatype);
  out->pStatus = nullptr;
  out->Status = j.status;
  out->Priority = j.priority;
  out->Position = v.position;
  out->TotalPages = j.pages;
  out->PagesPrinted = 0;
  out->Submitted = SubmittedTime(j);
}

template <typename Info>
void FillJob2(Packer& p, Info* out, const JobView& v) {
  const Job& j = *v.job;
  out->JobId = j.id;
  p.Str(&out->pPrinterName, j.printer);
  p.Str(&out->pMachineName, j.machine);
  p.Str(&out->pUserName, j.user);
  p.Str(&out->pDocument, j.document);
  p.Str(&out->pNotifyName, j.user);
  p.Str(&out->pDatatype, j.datatype);
  // Str gives an empty string its own terminator in the buffer, so the caller gets a pointer to ""
  // here and not null.
  p.Str(&out->pPrintProcessor, v.printer ? v.printer->print_processor : std::u16string());
  p.Str(&out->pParameters, std::u16string());
  p.Str(&out->pDriverName, v.printer ? v.printer->driver : std::u16string());
  p.Dev(&out->pDevMode, j.devmode);
  out->pStatus = nullptr;
  out->pSecurityDescriptor = nullptr;
  out->Status = j.status;
  out->Priority = j.priority;
  out->Position = v.position;
  out->StartTime = v.printer ? v.printer->start_time : 0;
  out->UntilTime = v.printer ? v.printer->until_time : 0;
  out->TotalPages = j.pages;
  out->Size = v.size;
  out->Submitted = SubmittedTime(j);
  out->Time = 0;
  out->PagesPrinted = 0;
}

// The records of one printer at level 1 or 2.
template <typename Info1, typename Info2>
DWORD PackPrinters(const Database& db, const std::vector<const Printer*>& printers, DWORD level, BYTE* buf, DWORD cb,
                   DWORD* needed) {
  // Any level but 1 is packed as level 2, so the level has to be checked before this call.
  if (level == 1) {
    return PackArray<Info1>(printers, buf, cb, needed,
                            [](Packer& p, Info1* out, const Printer& pr) { FillPrinter1(p, out, pr); });
  }
  // The job count is not part of the printer record, so it is worked out from the database during
  // each pass.
  return PackArray<Info2>(printers, buf, cb, needed, [&db](Packer& p, Info2* out, const Printer& pr) {
    FillPrinter2(p, out, pr, JobCount(db, pr.name));
  });
}

// Views of jobs, for GetJob and EnumJobs.
JobView ViewJob(const Database& db, const Job& job);

template <typename Info1, typename Info2>
DWORD PackJobs(const std::vector<const JobView*>& views, DWORD level, BYTE* buf, DWORD cb, DWORD* needed) {
  if (level == 1) {
    return PackArray<Info1>(views, buf, cb, needed, [](Packer& p, Info1* out, const JobView& v) { FillJob1(p, out, v); });
  }
  return PackArray<Info2>(views, buf, cb, needed, [](Packer& p, Info2* out, const JobView& v) { FillJob2(p, out, v); });
}

}  // namespace qspool
