// emfmarks: the page marks of tools/emfspool's pages found in pictures of
// printed sheets, one line per picture: its name and the page numbers.
//
//   emfmarks PICTURE.png...
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/png_io.h"
#include "tools/emfspool/page_marks.h"

namespace {

// Dark: every channel well below white (black ink, or all three colours).
constexpr int kDark = 100;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: emfmarks PICTURE.png...\n");
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    pngio::Image image;
    std::string error;
    if (!pngio::ReadRGB(argv[i], &image, &error)) {
      std::fprintf(stderr, "emfmarks: %s\n", error.c_str());
      status = 1;
      continue;
    }
    std::vector<std::uint8_t> dark(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t p = 0; p < dark.size(); ++p) {
      const std::uint8_t* rgb = &image.pixels[p * 3];
      dark[p] = rgb[0] < kDark && rgb[1] < kDark && rgb[2] < kDark;
    }
    std::printf("%s:", argv[i]);
    for (std::uint32_t page : emfspool::FindPageMarks(dark, image.width, image.height)) std::printf(" %u", page);
    std::printf("\n");
  }
  return status;
}
