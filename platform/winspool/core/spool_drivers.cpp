// The stand-in spooler's installed drivers, monitors and print processors.
#include "platform/winspool/core/spool_model.h"

namespace qspool {

void PutDriver(Database& db, const Driver& driver) {
  for (Driver& d : db.drivers) {
    if (SameName(d.name, driver.name) && SameName(d.environment, driver.environment)) {
      d = driver;
      return;
    }
  }
  db.drivers.push_back(driver);
}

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

void PutPrintProcessor(Database& db, const Module& processor) {
  for (Module& m : db.print_processors) {
    if (SameName(m.name, processor.name) && SameName(m.environment, processor.environment)) {
      m = processor;
      return;
    }
  }
  db.print_processors.push_back(processor);
}

const Module* FindModule(const std::vector<Module>& modules, std::u16string_view name) {
  for (const Module& m : modules) {
    if (SameName(m.name, name)) return &m;
  }
  return nullptr;
}

}  // namespace qspool
