// Carries out the printer set-up extension's file steps; every failure is
// passed over and leaves that piece uninstalled.
#pragma once

#include "setup/core/extension_plan.h"

namespace qprintassist {

// The facts of this system (folders, language, Windows family).
qsetup::SystemFolders ThisSystem();

// The language folder that parent\Polyglot\Inst.ini names for the system's
// default language, or empty.
std::string LanguageFolderOf(const qsetup::SystemFolders& sys, const std::string& source);

void RunPlan(const qsetup::BuildOptions& build, const qsetup::Plan& plan);

}  // namespace qprintassist
