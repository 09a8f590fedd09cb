// The stand-in spooler's installed drivers, monitors and print processors.
#include "platform/winspool/core/spool_model.h"

namespace qspool {
namespace {

// Replaces the record of the same name and environment, or adds it.
template <typename Record>
void Put(std::vector<Record>& records, const Record& record) {
  for (Record& r : records) {
    // Names and environments compare ignoring case, so "winprint" replaces "WinPrint". The record
    // keeps its place in the list but takes the new spelling.
    if (SameName(r.name, record.name) && SameName(r.environment, record.environment)) {
      r = record;
      return;
    }
  }
  records.push_back(record);
}

// Removes the record of that name (and environment, when given).
template <typename Record>
bool Take(std::vector<Record>& records, std::u16string_view name, const std::u16string_view* environment) {
  for (auto it = records.begin(); it != records.end(); ++it) {
    // A null `environment` matches a record of any environment; only the first match is removed.
    if (SameName(it->name, name) && (!environment || SameName(it->environment, *environment))) {
      // The erase invalidates `it`, so the loop must end here. Pointers that FindDriver or
      // FindModule gave into this vector are stale too.
      records.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace

void PutDriver(Database& db, const Driver& driver) { Put(db.drivers, driver); }

// The result points into db.drivers, so a later PutDriver or TakeDriver can leave it dangling or
// showing another record.
const Driver* FindDriver(const Database& db, std::u16string_view name, std::u16string_view environment) {
  for (const Driver& d : db.drivers) {
    if (SameName(d.name, name) && SameName(d.environment, environment)) return &d;
  }
  return nullptr;
}

std::uint32_t PutMonitor(Database& db, const Module& monitor) {
  // Monitors are unique by name alone, whatever their environment, which is why TakeMonitor can do
  // without one.
  if (FindModule(db.monitors, monitor.name)) return err::kMonitorAlreadyInstalled;
  db.monitors.push_back(monitor);
  return err::kOk;
}

void PutPrintProcessor(Database& db, const Module& processor) { Put(db.print_processors, processor); }

const Module* FindModule(const std::vector<Module>& modules, std::u16string_view name) {
  for (const Module& m : modules) {
    if (SameName(m.name, name)) return &m;
  }
  return nullptr;
}

std::uint32_t TakeDriver(Database& db, std::u16string_view name, std::u16string_view environment) {
  if (!FindDriver(db, name, environment)) return err::kUnknownPrinterDriver;
  for (const Printer& p : db.printers) {
    // A Printer record holds no environment, so a printer using this driver name blocks its
    // removal for every environment.
    if (SameName(p.driver, name)) return err::kPrinterDriverInUse;
  }
  Take(db.drivers, name, &environment);
  return err::kOk;
}

std::uint32_t TakeMonitor(Database& db, std::u16string_view name) {
  return Take(db.monitors, name, nullptr) ? err::kOk : err::kUnknownPrintMonitor;
}

std::uint32_t TakePrintProcessor(Database& db, std::u16string_view name, std::u16string_view environment) {
  return Take(db.print_processors, name, &environment) ? err::kOk : err::kUnknownPrintProcessor;
}

}  // namespace qspool
