// Polyglot's binding and the translation wrappers, which translate into
// their own buffer and hand back no more than the caller's buffer holds.
#include "scanner/panel/core/translator.h"

#include <cstring>

namespace panel {

// Binds the translation library at run time and passes the panel's texts through it. BindPolyglot
// loads the module, looks up these names and creates the object in table_, which the wrappers test
// before calling the library. The names must stay in the order of PolyglotName, because its values
// index both this array and procs_.
const char* const kPolyglotNames[kPolyglotNameCount] = {
    "TranslateListCtrl", "TranslateListBox", "TranslateComboBox", "PowerOn",     "TranslateString",
    "TranslateMenu",     "TranslateDialog",  "NewPolyglot",       "FreePolyglot"};

Translator::~Translator() { UnbindPolyglot(); }

int Translator::BindPolyglot(LibraryLoader& loader, const char* path) {
  UnbindPolyglot();
  if (path == nullptr) return 0;
  module_ = loader.Load(path);
  if (module_ == nullptr) return 0;
  // Set before the lookups because UnbindPolyglot releases the module through it. The loader must
  // outlive the binding, as only its address is kept.
  loader_ = &loader;
  for (int i = 0; i < kPolyglotNameCount; ++i) {
    procs_[i] = loader.Lookup(module_, kPolyglotNames[i]);
    if (procs_[i] == nullptr && i != kTranslateMenu) {
      // No object exists yet, so this only releases the module and clears the pointers.
      UnbindPolyglot();
      return 0;
    }
  }
  reinterpret_cast<PFN_NewPolyglot>(procs_[kNewPolyglot])(&table_);
  return 1;
}

void Translator::UnbindPolyglot() {
  // The object is freed before the module is released, since the freeing function lives in that
  // module.
  if (table_ != nullptr) reinterpret_cast<PFN_FreePolyglot>(procs_[kFreePolyglot])(&table_);
  table_ = nullptr;
  if (module_ != nullptr) loader_->Release(module_);
  module_ = nullptr;
  for (AnyProc& p : procs_) p = nullptr;
}

HResult Translator::LoadMessageFile(const char* path) {
  if (table_ == nullptr) return kFail;
  return reinterpret_cast<PFN_PowerOn>(procs_[kPowerOn])(table_, path);
}

HResult Translator::TranslateText(char* text, std::size_t capacity, int* length) {
  if (table_ == nullptr || text == nullptr || capacity == 0) return kFail;
  // The library writes a translation of any length over the text: it gets
  // a buffer of its own, and the caller no more than its capacity.
  char buffer[kBufferBytes];
  // At most 4095 bytes are taken, which leaves room for the terminator.
  const std::size_t size = strnlen(text, capacity < kBufferBytes ? capacity : kBufferBytes - 1);
  std::memcpy(buffer, text, size);
  buffer[size] = 0;
  int got = static_cast<int>(kBufferBytes);
  const HResult hr = reinterpret_cast<PFN_TranslateString>(procs_[kTranslateString])(table_, buffer, &got);
  if (Failed(hr)) return hr;
  buffer[kBufferBytes - 1] = 0;
  std::size_t copy = strnlen(buffer, kBufferBytes);
  // With capacity 10, a translation of 14 bytes is cut to 9 plus the terminator.
  if (copy > capacity - 1) copy = capacity - 1;
  std::memcpy(text, buffer, copy);
  text[copy] = 0;
  if (length) *length = static_cast<int>(copy);
  return hr;
}

HResult Translator::TranslateWindow(void* window) {
  if (table_ == nullptr) return kFail;
  return reinterpret_cast<PFN_TranslateDialog>(procs_[kTranslateDialog])(table_, window);
}

std::string Translator::Translate(const std::string& text) {
  // A text of 4096 bytes or more would not fit with its terminator and comes back untranslated.
  if (table_ == nullptr || text.size() >= kBufferBytes) return text;
  char buffer[kBufferBytes];
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  int length = 0;
  if (Failed(TranslateText(buffer, sizeof(buffer), &length))) return text;
  return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace panel
