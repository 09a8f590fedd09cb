// The stand-in spooler's database: printers, printer data and jobs, with the
// job and printer state changes the spooler client functions make.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qspool {

using Bytes = std::vector<std::uint8_t>;

// Win32 error codes the stand-in reports (the shell asserts they match).
namespace err {
constexpr std::uint32_t kOk = 0;
constexpr std::uint32_t kFileNotFound = 2;
constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kInvalidHandle = 6;
constexpr std::uint32_t kWriteFault = 29;
constexpr std::uint32_t kNotSupported = 50;
constexpr std::uint32_t kPrintCancelled = 63;
constexpr std::uint32_t kInvalidParameter = 87;
constexpr std::uint32_t kInsufficientBuffer = 122;
constexpr std::uint32_t kInvalidLevel = 124;
constexpr std::uint32_t kMoreData = 234;
constexpr std::uint32_t kFileCorrupt = 1392;
constexpr std::uint32_t kRpcServerUnavailable = 1722;
constexpr std::uint32_t kRpcNullRefPointer = 1780;
constexpr std::uint32_t kInvalidUserBuffer = 1784;
constexpr std::uint32_t kUnknownPrinterDriver = 1797;
constexpr std::uint32_t kUnknownPrintProcessor = 1798;
constexpr std::uint32_t kInvalidPrinterName = 1801;
constexpr std::uint32_t kPrinterAlreadyExists = 1802;
constexpr std::uint32_t kInvalidPrinterCommand = 1803;
constexpr std::uint32_t kInvalidDatatype = 1804;
constexpr std::uint32_t kInvalidEnvironment = 1805;
constexpr std::uint32_t kInvalidPrinterState = 1906;
constexpr std::uint32_t kSplNoStartDoc = 3003;
constexpr std::uint32_t kUnknownPrintMonitor = 3000;
constexpr std::uint32_t kPrinterDriverInUse = 3001;
constexpr std::uint32_t kMonitorAlreadyInstalled = 3006;
}  // namespace err

// JOB_STATUS_*, JOB_CONTROL_*, PRINTER_CONTROL_*, PRINTER_STATUS_PAUSED and
// the PRINTER_ATTRIBUTE_* bits the stand-in acts on.
namespace job {
constexpr std::uint32_t kPaused = 0x1;
constexpr std::uint32_t kError = 0x2;
constexpr std::uint32_t kDeleting = 0x4;
constexpr std::uint32_t kSpooling = 0x8;
constexpr std::uint32_t kPrinting = 0x10;
constexpr std::uint32_t kPrinted = 0x80;
constexpr std::uint32_t kRestart = 0x800;
constexpr std::uint32_t kComplete = 0x1000;

constexpr std::uint32_t kControlPause = 1;
constexpr std::uint32_t kControlResume = 2;
constexpr std::uint32_t kControlCancel = 3;
constexpr std::uint32_t kControlRestart = 4;
constexpr std::uint32_t kControlDelete = 5;
constexpr std::uint32_t kControlSentToPrinter = 6;
constexpr std::uint32_t kControlLastPageEjected = 7;
}  // namespace job

namespace printer {
constexpr std::uint32_t kStatusPaused = 0x1;
constexpr std::uint32_t kAttrKeepPrintedJobs = 0x100;
constexpr std::uint32_t kAttrLocal = 0x40;

constexpr std::uint32_t kControlPause = 1;
constexpr std::uint32_t kControlResume = 2;
constexpr std::uint32_t kControlPurge = 3;
constexpr std::uint32_t kControlSetStatus = 4;
}  // namespace printer

// Registry value types of printer data (REG_SZ, REG_EXPAND_SZ, REG_BINARY,
// REG_DWORD, REG_MULTI_SZ: the ones whose text form GetPrinterDataA converts).
namespace regtype {
constexpr std::uint32_t kSz = 1;
constexpr std::uint32_t kExpandSz = 2;
constexpr std::uint32_t kBinary = 3;
constexpr std::uint32_t kDword = 4;
constexpr std::uint32_t kMultiSz = 7;
}  // namespace regtype

constexpr std::uint64_t kNever = ~std::uint64_t{0};

// Test faults of one printer.
struct Faults {
  // WritePrinter fails with `write_error`, taking nothing, once the job
  // would hold more than this many bytes.
  std::uint64_t write_fail_at = kNever;
  std::uint32_t write_error = err::kWriteFault;
  // WritePrinter takes at most this many bytes per call (0: all).
  std::uint32_t write_limit = 0;
  // OpenPrinter with PRINTER_ACCESS_ADMINISTER is refused (a user without
  // printer-administration rights).
  bool deny_admin = false;
};

struct DataValue {
  std::u16string name;
  std::uint32_t type = regtype::kBinary;
  Bytes bytes;
};

struct Printer {
  std::u16string name;
  std::u16string share;
  std::u16string port;
  std::u16string driver;       // driver name, as GetPrinterDriver reports it
  std::u16string driver_file;  // file names inside the driver folder's "3"
  std::u16string data_file;
  std::u16string config_file;
  std::u16string help_file;
  std::u16string monitor;  // language monitor of the driver
  std::u16string comment;
  std::u16string location;
  std::u16string sep_file;
  std::u16string print_processor = u"WinPrint";
  std::u16string datatype = u"RAW";
  std::u16string parameters;
  std::uint32_t attributes = printer::kAttrLocal | printer::kAttrKeepPrintedJobs;
  std::uint32_t priority = 1;
  std::uint32_t default_priority = 0;
  std::uint32_t start_time = 0;
  std::uint32_t until_time = 0;
  std::uint32_t status = 0;
  Bytes devmode;  // the printer's default wide DEVMODE, empty for none
  std::vector<DataValue> data;
  Faults faults;
};

struct Job {
  std::uint32_t id = 0;
  std::u16string printer;
  std::u16string document;
  std::u16string datatype;
  std::u16string user;
  std::u16string machine;  // "\\" + computer name, as GetJob reports it
  std::uint32_t status = 0;
  std::uint32_t priority = 1;
  std::uint32_t pages = 0;
  std::uint64_t submitted = 0;  // FILETIME, UTC
  Bytes devmode;
};

// A printer driver installed with AddPrinterDriver: its files by name, in
// the driver directory's version folder "3".
struct Driver {
  std::u16string name;
  std::u16string environment;
  std::u16string driver_file;
  std::u16string data_file;
  std::u16string config_file;
  std::u16string help_file;
  std::u16string monitor;
  std::u16string datatype;
  std::vector<std::u16string> dependent_files;
};

// A print monitor (AddMonitor) or print processor (AddPrintProcessor): its
// name, environment and library file.
struct Module {
  std::u16string name;
  std::u16string environment;
  std::u16string file;
};

struct Database {
  std::uint32_t next_job_id = 1;
  std::u16string default_printer;
  std::vector<Printer> printers;
  std::vector<Job> jobs;
  std::vector<Driver> drivers;
  std::vector<Module> monitors;
  std::vector<Module> print_processors;
};

// What a state change did: an error, or success and the jobs it removed
// (whose spool files the caller deletes) and the jobs it handed to their
// printer's print processor (which the caller starts).
struct Outcome {
  std::uint32_t error = err::kOk;
  std::vector<std::uint32_t> removed;
  std::vector<std::uint32_t> started;
};

// --- Text ---------------------------------------------------------------
// UTF-16 to UTF-8; lone surrogates are kept (as three-byte sequences) so
// that every name survives the round trip.
std::string ToUtf8(std::u16string_view text);
bool FromUtf8(std::string_view text, std::u16string* out);
// Printer names, data names and datatypes compare ignoring case.
bool SameName(std::u16string_view a, std::u16string_view b);
// "Printer, Job 12" names a job of a printer: the printer part and the id.
bool ParseJobName(std::u16string_view name, std::u16string* printer, std::uint32_t* job_id);
// The datatypes the stand-in's print processor accepts.
bool IsKnownDatatype(std::u16string_view datatype);

// --- Database file --------------------------------------------------------
std::string Serialize(const Database& db);
// False with a reason for a damaged file; `db` is then left empty.
bool Parse(std::string_view text, Database* db, std::string* error);

// --- Look-ups ---------------------------------------------------------------
Printer* FindPrinter(Database& db, std::u16string_view name);
const Printer* FindPrinter(const Database& db, std::u16string_view name);
Job* FindJob(Database& db, std::uint32_t id);
std::uint32_t JobCount(const Database& db, std::u16string_view printer);
// 1-based place of a job among its printer's jobs.
std::uint32_t JobPosition(const Database& db, const Job& job);
const DataValue* FindData(const Printer& p, std::u16string_view name);
void SetData(Printer& p, std::u16string_view name, std::uint32_t type, const std::uint8_t* data, std::size_t size);

// --- Drivers, monitors and print processors -----------------------------------
// Adds a driver, or replaces the one of that name and environment.
void PutDriver(Database& db, const Driver& driver);
const Driver* FindDriver(const Database& db, std::u16string_view name, std::u16string_view environment);
// Adds a monitor; ERROR_PRINT_MONITOR_ALREADY_INSTALLED for a name there.
std::uint32_t PutMonitor(Database& db, const Module& monitor);
// Adds a print processor, or replaces the one of that name and environment.
void PutPrintProcessor(Database& db, const Module& processor);
const Module* FindModule(const std::vector<Module>& modules, std::u16string_view name);
// Removes a driver (not while a printer uses it), a monitor or a print
// processor; the unknown-name error when there is none of that name.
std::uint32_t TakeDriver(Database& db, std::u16string_view name, std::u16string_view environment);
std::uint32_t TakeMonitor(Database& db, std::u16string_view name);
std::uint32_t TakePrintProcessor(Database& db, std::u16string_view name, std::u16string_view environment);

// --- Printers ----------------------------------------------------------------
// Adds or replaces a printer (keeping the jobs of a replaced one); the first
// printer becomes the default.
std::uint32_t PutPrinter(Database& db, const Printer& p);
Outcome RemovePrinter(Database& db, std::u16string_view name);
// Renames a printer with its jobs and the default.
std::uint32_t RenamePrinter(Database& db, Printer& p, std::u16string_view new_name);
// PRINTER_CONTROL_* (set-status takes `status`).
Outcome ControlPrinter(Database& db, Printer& p, std::uint32_t command, std::uint32_t status);

// --- Jobs --------------------------------------------------------------------
struct JobStart {
  std::u16string document;
  std::u16string datatype;
  std::u16string user;
  std::u16string machine;
  std::uint64_t submitted = 0;
  Bytes devmode;
};
// A new job in the spooling state with the next free id.
Job& CreateJob(Database& db, const Printer& p, const JobStart& start);
// StartPagePrinter of the job's writer.
void CountPage(Job& job);
// EndDocPrinter: spooling ends; the job is printed (or waits while it or
// its printer is paused; goes when marked deleting).
Outcome EndDocument(Database& db, std::uint32_t job_id);
// AbortPrinter: the writer gives the job up.
Outcome AbortDocument(Database& db, std::uint32_t job_id);
// A printer whose print processor is a module of its own prints its jobs
// through it (WinPrint is the stand-in's own: its jobs count as printed).
bool HostsPrintProcessor(const Printer& p);
// The print processor is done with a job: printed, failed (JOB_STATUS_ERROR,
// kept) or, when cancelled meanwhile, gone.
Outcome FinishPrinting(Database& db, std::uint32_t job_id, bool printed);
// A printer on a USB port ("USB" and digits) whose driver names a language
// monitor prints through the despooling host: its written jobs wait in the
// queue until the host takes them (and stay there while no host runs).
bool PrintsThroughMonitor(const Printer& p);
// The job the host despools next on `port`: the first in queue order of a
// printer of that port that prints through its monitor, is not paused and
// whose job is written (or, with `early`, has a page spooled), neither
// paused nor printing, deleting, failed or printed. 0 when there is none.
std::uint32_t NextJobForPort(const Database& db, std::u16string_view port, bool early);
// The host takes the job: JOB_STATUS_PRINTING. False when it is no longer
// there. The end is FinishPrinting (printed, failed or, deleted, gone).
bool StartDespooling(Database& db, std::uint32_t job_id);
// JOB_CONTROL_* on a job of `printer`.
Outcome ControlJob(Database& db, std::u16string_view printer, std::uint32_t job_id, std::uint32_t command);

// How much of a WritePrinter call of `count` bytes a job holding `size`
// bytes takes, or the error it fails with.
struct WriteVerdict {
  std::uint32_t error = err::kOk;
  std::uint32_t take = 0;
};
WriteVerdict DecideWrite(const Printer& p, const Job* job, std::uint64_t size, std::uint32_t count);

// --- DEVMODE -------------------------------------------------------------------
// Offsets of the wide DEVMODE (the shell checks them against the platform's).
namespace dm {
constexpr std::size_t kDeviceName = 0;
constexpr std::size_t kSpecVersion = 64;
constexpr std::size_t kDriverVersion = 66;
constexpr std::size_t kSize = 68;
constexpr std::size_t kDriverExtra = 70;
constexpr std::size_t kFields = 72;
constexpr std::size_t kFormName = 102;
constexpr std::size_t kMinSize = 76;   // up to dmFields
constexpr std::size_t kFullSize = 220; // dmSpecVersion 0x401
}  // namespace dm

// dmSize and dmDriverExtra of a DEVMODE image, when they are sane and the
// image holds them all.
bool DevmodeExtent(const std::uint8_t* data, std::size_t size, std::size_t* total);
// The public-only DEVMODE a printer without a stored one reports.
Bytes DefaultDevmode(std::u16string_view printer_name);
// DocumentProperties' DM_IN_BUFFER: the fields the input marks in dmFields
// (and its private part, when the driver version and size match) over the
// printer's record.
Bytes MergeDevmode(const Bytes& base, const Bytes& input);

}  // namespace qspool
