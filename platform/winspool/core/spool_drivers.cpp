// The stand-in spooler's installed drivers, monitors and print processors.
#include "platform/winspool/core/spool_model.h"

namespace qspool {
namespace {

// Replaces the record of the same name and environment, or adds it.
template <typename Record>
void Put(std::vector<Record>& records, const Record& record) {
  for (Record& r : records) {
    if (SameName(r.name, record.name) && SameName(r.environment, record.environment)) {
      r = record;
      return;
    }
  }
  records.push_back(record);
}

}  // namespace

void PutDriver(Database& db, const Driver& driver) { Put(db.drivers, driver); }

const Driver* FindDriver(const Database& db, std::u16string_view name, std::u16string_view environment) {
  for (const Driver& d : db.drivers) {
    if (SameName(d.name, name) && SameName(d.environment, environment)) return &d;
  }
  return nullptr;
}

std::uint32_t PutMonitor(Database& db, const Module& monitor) {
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

}  // namespace qspool
