// Test helper: an extension plan as text, one step a line, for comparing
// whole plans with the expected one.
#pragma once

#include <string>

#include "setup/core/extension_plan.h"

namespace qsetup {

inline std::string PlanText(const Plan& plan) {
  static const char* const kNames[] = {"copy-folder", "copy-file", "make-folder", "stage-folder",
                                       "stage-file",  "program",   "grant"};
  std::string text;
  for (const FileStep& s : plan) {
    text += kNames[static_cast<int>(s.step)];
    text += " " + s.from + " > " + s.to + "\n";
  }
  return text;
}

}  // namespace qsetup
