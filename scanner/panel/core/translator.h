// The binding of the translation library Polyglot and the three wrappers
// through which every text of the panel is translated; without the library
// every text stays as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "scanner/panel/core/environment.h"
#include "shared/stdcall.h"

namespace panel {

// Polyglot's exports as the panel calls them (the object and windows opaque).
extern "C" {
typedef HResult(Q_STDCALL* PFN_NewPolyglot)(void** out);
typedef HResult(Q_STDCALL* PFN_FreePolyglot)(void** handle);
typedef HResult(Q_STDCALL* PFN_PowerOn)(void* table, const char* path);
typedef HResult(Q_STDCALL* PFN_TranslateString)(void* table, char* text, int* length);
typedef HResult(Q_STDCALL* PFN_TranslateDialog)(void* table, void* window);
}

enum PolyglotName : int {
  kTranslateListCtrl,
  kTranslateListBox,
  kTranslateComboBox,
  kPowerOn,
  kTranslateString,
  kTranslateMenu,
  kTranslateDialog,
  kNewPolyglot,
  kFreePolyglot,
  kPolyglotNameCount
};
extern const char* const kPolyglotNames[kPolyglotNameCount];

class Translator {
 public:
  // The longest translation the wrappers take.
  static constexpr std::size_t kBufferBytes = 4096;

  ~Translator();
  // 1 bound with a translation object; 0 for a null path, a library that
  // does not load or lacks a required name (all but TranslateMenu).
  int BindPolyglot(LibraryLoader& loader, const char* path);
  void UnbindPolyglot();
  bool Bound() const { return table_ != nullptr; }

  HResult LoadMessageFile(const char* path);
  // Translates `text` (of `capacity` bytes, terminated) in place, cut to
  // the capacity; *length gets the new length. E_FAIL leaves it unchanged.
  HResult TranslateText(char* text, std::size_t capacity, int* length);
  HResult TranslateWindow(void* window);
  // The text translated, or itself.
  std::string Translate(const std::string& text);

 private:
  LibraryLoader* loader_ = nullptr;
  void* module_ = nullptr;
  AnyProc procs_[kPolyglotNameCount] = {};
  void* table_ = nullptr;
};

}  // namespace panel
