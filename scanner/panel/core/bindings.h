// Run-time bindings of the image library (PixCoreS), the tone library
// (ToneGrid) and the scan-to catalog (TargetApp), and the wrappers through
// which the panel calls them with its one table set and catalog handle.
#pragma once

#include <cstdint>
#include <string>

#include "scanner/imaging/pixcores_api.h"
#include "scanner/panel/core/binding_names.h"
#include "scanner/panel/core/environment.h"
#include "scanner/targetapp/targetapp_api.h"
#include "scanner/tonegrid/tonegrid_api.h"

namespace panel {

// Libraries load only by absolute path ("X:\..." or "\\server\...").
bool IsAbsolutePath(const std::string& path);

// Where a library is found and what its refusal messages name.
struct LibrarySpec {
  const char* files[2];     // tried in this order inside the folder
  const char* messageName;  // the file the messages name
  const char* version;      // the least version the messages ask for
};

// Module and function slots of one library.
template <int Count>
class BoundModule {
 public:
  bool Bound() const { return module_ != nullptr; }
  void* Module() const { return module_; }

 protected:
  template <class Fn>
  Fn Proc(int name) const {
    return module_ ? reinterpret_cast<Fn>(procs_[name]) : nullptr;
  }
  // Looks up every name; the first missing one's index, or -1.
  int LookUpAll(LibraryLoader& loader, const char* const* names);
  // Releases a module bound before, loads the library from `folder` and
  // looks every name up, showing the refusal messages: 0, -1 or -2 - n.
  int BindFrom(const PanelEnvironment& env, const std::string& folder, const LibrarySpec& library,
               const char* const* names);
  void Release(LibraryLoader& loader);
  void Forget();

  void* module_ = nullptr;
  AnyProc procs_[Count] = {};
};

class ImageLibrary : public BoundModule<kPixNameCount> {
 public:
  // 0 bound; -1 no library file loaded; -2 - n the n-th name is missing.
  int Bind(const PanelEnvironment& env, const std::string& folder);
  void Unbind(LibraryLoader& loader) { Release(loader); }

  // The operations the panel calls; unbound, they do nothing and answer
  // IPR_NULL_POINTER (11) or null.
  std::int32_t DoIPSpecific(std::uint8_t* src, std::uint8_t* dst, ImageProcessInfo* info, std::uint32_t code,
                            std::uint32_t size, void* params) const;
  AutoDetectInfoRectListElement* DelAutoDetectInfoRectListElement(AutoDetectInfoRectListElement* element) const;
  void GetRotateSize(std::uint32_t width, std::uint32_t height, std::uint32_t* outWidth, std::uint32_t* outHeight,
                     float angle) const;
  std::uint8_t RotationColor(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                             std::uint32_t width, std::uint32_t lines, std::uint32_t height,
                             std::uint32_t dstBytesPerLine, float angle, std::uint32_t bottomUp,
                             std::uint32_t bandPosition, std::uint8_t* history) const;
  void DenoiseRow(std::uint8_t* line, std::uint32_t rowBytes, std::uint32_t width, std::uint32_t height,
                  std::uint32_t mode) const;
  void EnhanceSaturation(std::uint8_t* image, std::uint32_t rowBytes, std::uint32_t width, std::uint32_t height,
                         std::uint32_t mode, const char* folder) const;
};

// ToneGrid and the panel's one table set. Without a table set the wrappers
// call nothing and answer 0 (null).
class ToneLibrary : public BoundModule<kToneNameCount> {
 public:
  int Bind(const PanelEnvironment& env, const std::string& folder);
  void Unbind(LibraryLoader& loader) { Release(loader); }
  ToneGridHandle Handle() const { return handle_; }

  ToneGridHandle NewToneGrid(std::int32_t depth);
  void FreeToneGrid();
  void GetTable(std::uint8_t* buffer, std::int32_t bits, std::uint32_t id);
  void GetTableW(std::uint16_t* buffer, std::int32_t bits, std::uint32_t id);
  std::int32_t CombineOneTable(std::int32_t chain);
  void SetTPONegativeFlag(std::int32_t flag);
  void MakeTPOGainTable(std::int32_t highR, std::int32_t highG, std::int32_t highB, std::int32_t lowR,
                        std::int32_t lowG, std::int32_t lowB);
  void MakeTPOGammaTable(float gammaR, float gammaG, float gammaB);
  void TPOAutoLevel();
  void AdjustTPOAutoLevel(std::int32_t mode, std::int32_t lowR, std::int32_t lowG, std::int32_t lowB,
                          std::int32_t highR, std::int32_t highG, std::int32_t highB, float unused1, float unused2,
                          float unused3, std::int32_t parameterSet);
  void TPOAutoLumiGammaEx(float* result, std::int32_t skip);
  void TPOAWB(float* r, float* g, float* b, std::int32_t parameterSet);
  void StatistTPOHistogram(const std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width,
                           std::int32_t height, const ImageRect* rect, std::int32_t bottomUp, std::int32_t mode);
  void MakeLevelTable(std::int32_t inputLow, std::int32_t inputHigh, std::int32_t outputLow, std::int32_t outputHigh,
                      double gamma, std::int32_t channel);
  void MakeCurveTable(std::int32_t count, const ToneCurvePoint* points, std::int32_t channel);
  void MakeColorAdjustTable(double hue, double lightness, double saturation);
  void ResetMapHistogram();
  std::uint32_t* GetMapHistogram(std::int32_t channel);
  void StatistMapHistogram(const std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width,
                           std::int32_t height, const ImageRect* rect, std::int32_t bottomUp, std::int32_t mode);
  void HLStoRGB(double hue, double lightness, double saturation, std::int32_t* r, std::int32_t* g, std::int32_t* b,
                std::int32_t bits);
  std::int32_t ReadTable(const char* reflectivePath, const char* positivePath);
  void MakeToneGrid(const std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width, std::int32_t height,
                    const ImageRect* rect, ToneSettings* settings);
  void LUT3DConvertImage(std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width, std::int32_t height,
                         std::int32_t byteOrder);
  std::int32_t ReadTableEx(std::int32_t kinds, const char* folder, const char* baseName);

 private:
  template <class Fn, class... Args>
  auto Call(ToneName name, Args... args) -> decltype(Fn()(nullptr, args...));

  ToneGridHandle handle_ = nullptr;
};

// TargetApp and the panel's one catalog, bound around each catalog
// operation. Without a catalog the wrappers answer E_FAIL.
class CatalogLibrary : public BoundModule<kCatalogNameCount> {
 public:
  using Handle = targetapp::api::Handle;
  using Result = targetapp::api::Result;

  // 1 bound and the catalog object made; 0 no path, no library, a name missing.
  int Bind(LibraryLoader& loader, const char* path);
  // The module release's result, or 0 when none was bound.
  int Unbind(LibraryLoader& loader);
  Handle Catalog() const { return handle_; }

  Result OpenApFile(const char* path, std::uint32_t mode);
  Result CloseFile();
  Result FindFirst(AppBaseInfo* record, std::uint32_t classMask);
  Result FindNext(AppBaseInfo* record);
  Result GetExtData(void* buffer, std::uint32_t size);
  Result EndFind();
  Result WriteTargetApp(const AppBaseInfo* record);
  Result SetJobTargetApp(const AppBaseInfo* record, std::uint32_t jobIndex);
  Result WriteJobApCat(const void* record);

 private:
  template <class Fn, class... Args>
  Result Call(CatalogName name, Args... args);

  Handle handle_ = nullptr;
};

// The three bindings of the process.
struct LibraryBindings {
  ImageLibrary image;
  ToneLibrary tone;
  CatalogLibrary catalog;
};

// Texts of the binding messages.
std::string LibraryMissingText(const char* file, const std::string& systemText);
std::string NameMissingText(const char* file, const char* version, const std::string& systemText);

}  // namespace panel
