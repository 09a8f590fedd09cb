// PrintAssist: the printer set-up extension, in its current build
// (PrintAssist02Ex.dll) or, built with QSETUP_EARLIER_BUILD, the earlier one
// (PrintAssist02.dll). Every export returns 1 whatever failed on the way.
#include <windows.h>

#include <string>

#include "setup/core/extension_plan.h"
#include "setup/printassist/run_steps.h"
#include "shared/win/export_guard.h"

namespace {

#ifdef QSETUP_EARLIER_BUILD
// Fixed at compile time. The exports take their options from here, so a plan and the run that
// carries it out always use the same build.
const qsetup::BuildOptions& Build() { return qsetup::kEarlierBuild; }
#else
const qsetup::BuildOptions& Build() { return qsetup::kCurrentBuild; }
#endif

// A null argument becomes an empty string, since building a std::string from a null pointer is
// undefined.
std::string Text(LPCSTR s) { return s ? std::string(s) : std::string(); }

}  // namespace

extern "C" {

int WINAPI CopyPolyglotFile(LPCSTR source, LPCSTR destination) {
  return qwin::Guarded<int>("CopyPolyglotFile", 1, [&]() {
    // Read once and used for both the language folder and the plan, so the two rest on the same
    // system folders.
    const qsetup::SystemFolders sys = qprintassist::ThisSystem();
    const std::string folder = qprintassist::LanguageFolderOf(sys, Text(source));
    // Without a language folder no plan is made or run, and the caller still gets 1.
    if (!folder.empty()) {
      qprintassist::RunPlan(Build(), qsetup::PolyglotPlan(Build(), sys, Text(source), Text(destination), folder));
    }
    return 1;
  });
}

int WINAPI CopyAndRunSTM(LPCSTR source) {
  return qwin::Guarded<int>("CopyAndRunSTM", 1, [&]() {
    // Whatever RunPlan reports is dropped, so the caller cannot tell from the result whether the
    // steps succeeded.
    qprintassist::RunPlan(Build(), qsetup::StatusMonitorPlan(Build(), qprintassist::ThisSystem(), Text(source)));
    return 1;
  });
}

int WINAPI CopyUpdateFile(LPCSTR source, LPCSTR destination) {
  return qwin::Guarded<int>("CopyUpdateFile", 1, [&]() {
    qprintassist::RunPlan(Build(),
                          qsetup::UpdatePlan(Build(), qprintassist::ThisSystem(), Text(source), Text(destination)));
    return 1;
  });
}

int WINAPI CopyTXDll(LPCSTR source) {
  return qwin::Guarded<int>("CopyTXDll", 1, [&]() {
    // The plan takes no build options, so both builds ask for it with the same inputs; the build
    // reaches only RunPlan.
    qprintassist::RunPlan(Build(), qsetup::TXDllPlan(qprintassist::ThisSystem(), Text(source)));
    return 1;
  });
}

}  // extern "C"
