// Binding of the image and tone libraries (with their refusal messages) and
// of the catalog library, and the wrappers that supply the panel's handles.
#include "scanner/panel/core/bindings.h"

#include "scanner/panel/core/facts.h"
#include "shared/debug_print.h"

namespace panel {
namespace {

// Loads three libraries at run time and calls them through typed wrappers. BoundModule keeps a
// module and one pointer per name: binding fills all slots or leaves the module released and the
// slots null. The wrappers cast a slot to its function type and fall back to a fixed result when
// it is null, so they may be called unbound. Tone and catalog calls also need a handle, made by
// NewToneGrid or by the catalog's Bind. That handle must be freed while its library is still
// loaded.
constexpr std::int32_t kNullPointer = 11;  // IPR_NULL_POINTER

// The styles of the binding messages: right-to-left, topmost and
// system-modal where the system's language reads from the right.
std::uint32_t BindingStyle(SystemFacts& facts) {
  return RightToLeftLanguage(facts.DefaultLanguage()) ? kStyleRightToLeft | kStyleTopmost | kStyleSystemModal : 0;
}

// The files are tried in order and a null entry ends the list. They begin with a backslash because
// they are appended directly to the folder; messages use the plain name.
constexpr LibrarySpec kImageSpec = {{"\\PixCoreS.dll", "\\PixCore.dll"}, "PixCore.dll", "v1.6.0.23"};
constexpr LibrarySpec kToneSpec = {{"\\ToneGrid.dll", nullptr}, "ToneGrid.dll", "v1.0.2.1"};

void* LoadFirst(LibraryLoader& loader, const std::string& folder, const LibrarySpec& library) {
  // A relative folder would make the result depend on the current directory, so nothing is loaded
  // from one.
  if (!IsAbsolutePath(folder)) return nullptr;
  for (const char* file : library.files) {
    if (file == nullptr) break;
    if (void* module = loader.Load(folder + file)) return module;
  }
  return nullptr;
}

}  // namespace

// Accepts a drive letter with a colon and backslash, such as "C:\x", or two backslashes followed
// by another character. "C:x", "\x" and paths with forward slashes are refused, as is an empty
// string.
bool IsAbsolutePath(const std::string& path) {
  if (path.size() >= 3 && path[1] == ':' && path[2] == '\\') {
    const char d = path[0];
    return (d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z');
  }
  return path.size() >= 3 && path[0] == '\\' && path[1] == '\\' && path[2] != '\\';
}

// Nothing is put between the two parts; the system text follows the file name at once.
std::string LibraryMissingText(const char* file, const std::string& systemText) { return file + systemText; }

std::string NameMissingText(const char* file, const char* version, const std::string& systemText) {
  return std::string(file) + " " + version + " or laster vesion is required:\n" + systemText;
}

// Returns the position of the first missing name, or -1 when all were found. On failure the slots
// before it are already filled, so the caller must release or forget them.
template <int Count>
int BoundModule<Count>::LookUpAll(LibraryLoader& loader, const char* const* names) {
  for (int i = 0; i < Count; ++i) {
    procs_[i] = loader.Lookup(module_, names[i]);
    if (procs_[i] == nullptr) return i;
  }
  return -1;
}

// Returns 0 when bound, -1 when no file could be loaded, and -2 - i when name i is missing:
// without DoIPSpecific, slot 3, the result is -5. The old binding is dropped first, so a failed
// call leaves nothing bound.
template <int Count>
int BoundModule<Count>::BindFrom(const PanelEnvironment& env, const std::string& folder, const LibrarySpec& library,
                                 const char* const* names) {
  Release(*env.loader);
  // Worked out before loading, so that no other call comes between a failed load or lookup and
  // LastErrorText.
  const std::uint32_t style = BindingStyle(*env.facts);
  module_ = LoadFirst(*env.loader, folder, library);
  if (module_ == nullptr) {
    env.screen->ShowMessage(LibraryMissingText(library.messageName, env.loader->LastErrorText()), style);
    dbg::DebugPrint("Bind: %s not loaded, %d\n", library.messageName, -1);
    return -1;
  }
  const int missing = LookUpAll(*env.loader, names);
  if (missing < 0) return 0;
  // The error text is fetched before Release below, whose own system calls could replace it.
  env.screen->ShowMessage(NameMissingText(library.messageName, library.version, env.loader->LastErrorText()), style);
  dbg::DebugPrint("Bind: %s lacks %s, %d\n", library.messageName, names[missing], missing);
  Release(*env.loader);
  return -2 - missing;
}

// May be called with nothing bound; the slots are cleared either way.
template <int Count>
void BoundModule<Count>::Release(LibraryLoader& loader) {
  if (module_) loader.Release(module_);
  Forget();
}

// The pointers must go with the module: a slot left filled would send a wrapper into unloaded
// code.
template <int Count>
void BoundModule<Count>::Forget() {
  module_ = nullptr;
  for (AnyProc& p : procs_) p = nullptr;
}

// The template's members are defined in this file, so the sizes other files link against have to
// be instantiated here.
template class BoundModule<kPixNameCount>;
template class BoundModule<kToneNameCount>;
template class BoundModule<kCatalogNameCount>;

// Image library.

int ImageLibrary::Bind(const PanelEnvironment& env, const std::string& folder) {
  return BindFrom(env, folder, kImageSpec, kPixNames);
}

// Unbound, it returns the null pointer code 11, the same kind of answer as a refusal by the
// library.
std::int32_t ImageLibrary::DoIPSpecific(std::uint8_t* src, std::uint8_t* dst, ImageProcessInfo* info,
                                        std::uint32_t code, std::uint32_t size, void* params) const {
  auto fn = Proc<PFN_DoIPSpecific>(kDoIPSpecific);
  return fn ? fn(src, dst, info, code, size, params) : kNullPointer;
}

// Unbound, it returns null without touching the element, which then is not freed.
AutoDetectInfoRectListElement* ImageLibrary::DelAutoDetectInfoRectListElement(
    AutoDetectInfoRectListElement* element) const {
  auto fn = Proc<PFN_DelAutoDetectInfoRectListElement>(kDelAutoDetectInfoRectListElement);
  return fn ? fn(element) : nullptr;
}

// Unbound, the outputs keep their old values, so callers should set them beforehand.
void ImageLibrary::GetRotateSize(std::uint32_t width, std::uint32_t height, std::uint32_t* outWidth,
                                 std::uint32_t* outHeight, float angle) const {
  if (auto fn = Proc<PFN_GetRotateSize>(kGetRotateSize)) fn(width, height, outWidth, outHeight, angle);
}

std::uint8_t ImageLibrary::RotationColor(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                         std::uint32_t width, std::uint32_t lines, std::uint32_t height,
                                         std::uint32_t dstBytesPerLine, float angle, std::uint32_t bottomUp,
                                         std::uint32_t bandPosition, std::uint8_t* history) const {
  auto fn = Proc<PFN_RotationColor>(kRotationColor);
  // The code 11 fits the 8-bit return type unchanged.
  return fn ? fn(src, dst, srcBytesPerLine, width, lines, height, dstBytesPerLine, angle, bottomUp, bandPosition,
                 history)
            : kNullPointer;
}

// Works in place; unbound, the pixels stay as they are, and no result tells the caller so.
void ImageLibrary::DenoiseRow(std::uint8_t* line, std::uint32_t rowBytes, std::uint32_t width, std::uint32_t height,
                              std::uint32_t mode) const {
  if (auto fn = Proc<PFN_DenoiseRow>(kDenoiseRow)) fn(line, rowBytes, width, height, mode);
}

void ImageLibrary::EnhanceSaturation(std::uint8_t* image, std::uint32_t rowBytes, std::uint32_t width,
                                     std::uint32_t height, std::uint32_t mode, const char* folder) const {
  if (auto fn = Proc<PFN_EnhanceSaturation>(kEnhanceSaturation)) fn(image, rowBytes, width, height, mode, folder);
}

// Tone library.

int ToneLibrary::Bind(const PanelEnvironment& env, const std::string& folder) {
  // Free the tone grid before binding again: BindFrom releases the module but does not clear
  // handle_, which belongs to the old one.
  return BindFrom(env, folder, kToneSpec, kToneNames);
}

// Puts handle_ in front of the arguments. The result type is read from the function type without
// calling it, and Result() is then 0, null or nothing, so a zero can also mean that no call was
// made.
template <class Fn, class... Args>
auto ToneLibrary::Call(ToneName name, Args... args) -> decltype(Fn()(nullptr, args...)) {
  using Result = decltype(Fn()(nullptr, args...));
  Fn fn = Proc<Fn>(name);
  if (fn == nullptr || handle_ == nullptr) return Result();
  return fn(handle_, args...);
}

// Bypasses Call, which refuses a null handle, and passes the handle's address for the library to
// fill. Bind does not do this, so it must come before the other tone calls.
ToneGridHandle ToneLibrary::NewToneGrid(std::int32_t depth) {
  auto fn = Proc<PFN_NewToneGrid>(kNewToneGrid);
  return fn ? fn(&handle_, depth) : nullptr;
}

// The handle is cleared even if no call was made, so a second call does nothing.
void ToneLibrary::FreeToneGrid() {
  Call<PFN_FreeToneGrid>(kFreeToneGrid);
  handle_ = nullptr;
}

void ToneLibrary::GetTable(std::uint8_t* buffer, std::int32_t bits, std::uint32_t id) {
  Call<PFN_GetTable>(kGetTable, buffer, bits, id);
}
void ToneLibrary::GetTableW(std::uint16_t* buffer, std::int32_t bits, std::uint32_t id) {
  Call<PFN_GetTableW>(kGetTableW, buffer, bits, id);
}
std::int32_t ToneLibrary::CombineOneTable(std::int32_t chain) {
  return Call<PFN_CombineOneTable>(kCombineOneTable, chain);
}
void ToneLibrary::SetTPONegativeFlag(std::int32_t flag) { Call<PFN_SetTPONegativeFlag>(kSetTPONegativeFlag, flag); }
void ToneLibrary::MakeTPOGainTable(std::int32_t highR, std::int32_t highG, std::int32_t highB, std::int32_t lowR,
                                   std::int32_t lowG, std::int32_t lowB) {
  Call<PFN_MakeTPOGainTable>(kMakeTPOGainTable, highR, highG, highB, lowR, lowG, lowB);
}
void ToneLibrary::MakeTPOGammaTable(float gammaR, float gammaG, float gammaB) {
  Call<PFN_MakeTPOGammaTable>(kMakeTPOGammaTable, gammaR, gammaG, gammaB);
}
void ToneLibrary::TPOAutoLevel() { Call<PFN_TPOAutoLevel>(kTPOAutoLevel); }
// Lows come before highs here, the reverse of MakeTPOGainTable; all are plain integers, so the
// compiler will not notice a mix-up.
void ToneLibrary::AdjustTPOAutoLevel(std::int32_t mode, std::int32_t lowR, std::int32_t lowG, std::int32_t lowB,
                                     std::int32_t highR, std::int32_t highG, std::int32_t highB, float unused1,
                                     float unused2, float unused3, std::int32_t parameterSet) {
  Call<PFN_AdjustTPOAutoLevel>(kAdjustTPOAutoLevel, mode, lowR, lowG, lowB, highR, highG, highB, unused1, unused2,
                               unused3, parameterSet);
}
// Without a grid `result` is not written; the same holds for the outputs of TPOAWB and HLStoRGB.
void ToneLibrary::TPOAutoLumiGammaEx(float* result, std::int32_t skip) {
  Call<PFN_TPOAutoLumiGammaEx>(kTPOAutoLumiGammaEx, result, skip);
}
void ToneLibrary::TPOAWB(float* r, float* g, float* b, std::int32_t parameterSet) {
  Call<PFN_TPOAWB>(kTPOAWB, r, g, b, parameterSet);
}
void ToneLibrary::StatistTPOHistogram(const std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width,
                                      std::int32_t height, const ImageRect* rect, std::int32_t bottomUp,
                                      std::int32_t mode) {
  Call<PFN_StatistTPOHistogram>(kStatistTPOHistogram, image, bytesPerLine, width, height, rect, bottomUp, mode);
}
void ToneLibrary::MakeLevelTable(std::int32_t inputLow, std::int32_t inputHigh, std::int32_t outputLow,
                                 std::int32_t outputHigh, double gamma, std::int32_t channel) {
  Call<PFN_MakeLevelTable>(kMakeLevelTable, inputLow, inputHigh, outputLow, outputHigh, gamma, channel);
}
void ToneLibrary::MakeCurveTable(std::int32_t count, const ToneCurvePoint* points, std::int32_t channel) {
  Call<PFN_MakeCurveTable>(kMakeCurveTable, count, points, channel);
}
void ToneLibrary::MakeColorAdjustTable(double hue, double lightness, double saturation) {
  Call<PFN_MakeColorAdjustTable>(kMakeColorAdjustTable, hue, lightness, saturation);
}
void ToneLibrary::ResetMapHistogram() { Call<PFN_ResetMapHistogram>(kResetMapHistogram); }
// Null without a grid, so check it before reading the counts.
std::uint32_t* ToneLibrary::GetMapHistogram(std::int32_t channel) {
  return Call<PFN_GetMapHistogram>(kGetMapHistogram, channel);
}
void ToneLibrary::StatistMapHistogram(const std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width,
                                      std::int32_t height, const ImageRect* rect, std::int32_t bottomUp,
                                      std::int32_t mode) {
  Call<PFN_StatistMapHistogram>(kStatistMapHistogram, image, bytesPerLine, width, height, rect, bottomUp, mode);
}
void ToneLibrary::HLStoRGB(double hue, double lightness, double saturation, std::int32_t* r, std::int32_t* g,
                           std::int32_t* b, std::int32_t bits) {
  Call<PFN_HLStoRGB>(kHLStoRGB, hue, lightness, saturation, r, g, b, bits);
}
// As with ReadTableEx, the 0 given without a grid cannot be told from a 0 returned by the library.
std::int32_t ToneLibrary::ReadTable(const char* reflectivePath, const char* positivePath) {
  return Call<PFN_ReadTable>(kReadTable, reflectivePath, positivePath);
}
void ToneLibrary::MakeToneGrid(const std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width,
                               std::int32_t height, const ImageRect* rect, ToneSettings* settings) {
  Call<PFN_MakeToneGrid>(kMakeToneGrid, image, bytesPerLine, width, height, rect, settings);
}
// Converts in place; without a grid the image is left unchanged.
void ToneLibrary::LUT3DConvertImage(std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width,
                                    std::int32_t height, std::int32_t byteOrder) {
  Call<PFN_LUT3DConvertImage>(kLUT3DConvertImage, image, bytesPerLine, width, height, byteOrder);
}
std::int32_t ToneLibrary::ReadTableEx(std::int32_t kinds, const char* folder, const char* baseName) {
  return Call<PFN_ReadTableEx>(kReadTableEx, kinds, folder, baseName);
}

// Catalog library.

int CatalogLibrary::Bind(LibraryLoader& loader, const char* path) {
  // Success is 1 and failure 0, unlike the other two Bind methods, and no message is shown. A
  // refused path returns before Unbind and so keeps the present binding, while a failed load or
  // lookup ends with none.
  if (path == nullptr || !IsAbsolutePath(path)) return 0;
  Unbind(loader);
  module_ = loader.Load(path);
  if (module_ == nullptr) return 0;
  if (LookUpAll(loader, kCatalogNames) >= 0) {
    // No handle exists yet at this point, so releasing the module is enough.
    loader.Release(module_);
    Forget();
    return 0;
  }
  // The slot needs no check, since LookUpAll found every name.
  Proc<targetapp::api::PFN_NewTargetApp>(kNewTargetApp)(&handle_);
  return 1;
}

int CatalogLibrary::Unbind(LibraryLoader& loader) {
  // The handle is freed by the library's own function, so this has to come before the module is
  // released.
  if (handle_) {
    if (auto fn = Proc<targetapp::api::PFN_FreeTargetApp>(kFreeTargetApp)) fn(&handle_);
    handle_ = nullptr;
  }
  // Returns 0 when nothing was bound, otherwise what the loader's Release reports.
  if (module_ == nullptr) return 0;
  const int released = loader.Release(module_);
  Forget();
  return released;
}

// Differs from the tone version in giving kFail, not zero, when the function or the handle is
// missing.
template <class Fn, class... Args>
CatalogLibrary::Result CatalogLibrary::Call(CatalogName name, Args... args) {
  Fn fn = Proc<Fn>(name);
  if (fn == nullptr || handle_ == nullptr) return kFail;
  return fn(handle_, args...);
}

namespace api = targetapp::api;

// Like the wrappers below, it needs a successful Bind first and otherwise gives kFail without
// reaching the library.
CatalogLibrary::Result CatalogLibrary::OpenApFile(const char* path, std::uint32_t mode) {
  return Call<api::PFN_OpenApFile>(kOpenApFile, path, mode);
}
CatalogLibrary::Result CatalogLibrary::CloseFile() { return Call<api::PFN_CloseFile>(kCloseFile); }
// On kFail from a missing handle the record has not been written, so test the result before using
// it.
CatalogLibrary::Result CatalogLibrary::FindFirst(AppBaseInfo* record, std::uint32_t classMask) {
  return Call<api::PFN_FindFirst>(kFindFirst, record, classMask);
}
CatalogLibrary::Result CatalogLibrary::FindNext(AppBaseInfo* record) {
  return Call<api::PFN_FindNext>(kFindNext, record);
}
CatalogLibrary::Result CatalogLibrary::GetExtData(void* buffer, std::uint32_t size) {
  return Call<api::PFN_GetExtData>(kGetExtData, buffer, size);
}
CatalogLibrary::Result CatalogLibrary::EndFind() { return Call<api::PFN_EndFind>(kEndFind); }
CatalogLibrary::Result CatalogLibrary::WriteTargetApp(const AppBaseInfo* record) {
  return Call<api::PFN_WriteTargetApp>(kWriteTargetApp, record);
}
CatalogLibrary::Result CatalogLibrary::SetJobTargetApp(const AppBaseInfo* record, std::uint32_t jobIndex) {
  return Call<api::PFN_SetJobTargetApp>(kSetJobTargetApp, record, jobIndex);
}
// The record is passed untyped and without a size, so the compiler cannot catch a pointer to the
// wrong structure.
CatalogLibrary::Result CatalogLibrary::WriteJobApCat(const void* record) {
  return Call<api::PFN_WriteJobApCat>(kWriteJobApCat, record);
}

}  // namespace panel
