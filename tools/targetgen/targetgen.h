// targetgen: a catalog of installed scan-to targets for the scan dialog's
// tests: targets of the save-as-file, printer, mail, office, OCR, image
// application and wallpaper classes, written through TargetApp's catalog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shared/app_base_info.h"

namespace targetapp {
class AppCatalog;
}

namespace targetgen {

struct FixtureTarget {
  AppBaseInfo record;  // the marker unset; the extra data below
  std::vector<std::uint8_t> extra;
};

// The fixture's targets, class by class in increasing bit order.
std::vector<FixtureTarget> FixtureTargets();
// A record of `classBit` with its display name, id and program file name.
AppBaseInfo MakeTarget(std::uint32_t classBit, const char* name, std::uint16_t id, const char* exe = "");

// Creates the catalog at `path` (replacing the targets of the same names)
// and writes every fixture target. The first failing result, or 0.
std::int32_t WriteFixtureCatalog(targetapp::AppCatalog& catalog, const std::string& path);
// Writes `targets` into the catalog open in `catalog`.
std::int32_t WriteTargets(targetapp::AppCatalog& catalog, const std::vector<FixtureTarget>& targets);

}  // namespace targetgen
