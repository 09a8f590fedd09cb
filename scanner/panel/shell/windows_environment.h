// The panel's environment on Windows: version, language, registry, folders
// and profile facts, libraries loaded by full path, and message boxes.
#pragma once

#include "scanner/panel/core/environment.h"
#include "scanner/panel/core/translator.h"

namespace panel::shell {

class WindowsFacts : public SystemFacts {
 public:
  OsVersion Version() override;
  std::uint16_t DefaultLanguage() override;
  std::string ProcessFileName() override;
  bool InstallPathValue(std::string* value) override;
  std::string WindowsFolder() override;
  bool PersonalFolder(std::string* folder) override;
  std::string LocaleLanguage() override;
  bool FileExists(const std::string& path) override;
};

// Loads with the library's own folder first in the search for what it
// imports; never by a bare name.
class WindowsLoader : public LibraryLoader {
 public:
  void* Load(const std::string& path) override;
  AnyProc Lookup(void* module, const char* name) override;
  int Release(void* module) override;
  std::string LastErrorText() override;
};

// Message boxes through the package's seam; texts stay untranslated until
// the translation library is bound.
class WindowsScreen : public PanelScreen {
 public:
  std::string Translate(const std::string& text) override;
  int ShowMessage(const std::string& text, std::uint32_t style) override;
};

// The process's translation library (Polyglot), through which the screen
// translates.
Translator& ProcessTranslator();

// The process's environment and bindings, for the panel's one context.
PanelEnvironment& ProcessEnvironment();

}  // namespace panel::shell
