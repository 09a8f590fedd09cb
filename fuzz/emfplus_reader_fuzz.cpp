// Fuzz target: the EMF+ reader over any bytes, then every decoder over every
// record it returns.
#include <cstdint>
#include <string>

#include "platform/emfplus/emfplus_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  emfplus::Metafile m;
  std::string error;
  if (!emfplus::Read(data, size, &m, &error)) return 0;
  for (const emfplus::Record& r : m.records) {
    emfplus::AsTranslate(r);
    emfplus::AsRotate(r);
    emfplus::AsScale(r);
    emfplus::AsMatrix(r);
    emfplus::AsPageTransform(r);
    emfplus::AsClipRect(r);
    emfplus::AsObject(r);
    emfplus::AsSolidBrush(r);
    emfplus::AsPen(r);
    emfplus::AsFont(r);
    emfplus::AsImage(r);
    emfplus::AsDrawString(r);
    emfplus::AsDrawDriverString(r);
    emfplus::AsDrawImage(r);
    emfplus::AsDrawImagePoints(r);
    emfplus::AsRects(r);
  }
  return 0;
}
