// testpage: writes the shared synthetic test page as a PNG.
//
//   testpage OUT.png [--dpi 300|600]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/common/png_io.h"
#include "tools/testpage/testpage.h"

// Takes an output path and an optional resolution, picks the matching page format, renders it row
// by row into one packed RGB buffer and writes that as a PNG. Bad arguments end with exit code 2,
// a failed write with 1.
int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && !std::strcmp(argv[2], "--dpi"))) {
    std::fprintf(stderr, "usage: testpage OUT.png [--dpi 300|600]\n");
    return 2;
  }
  // atoi gives 0 for text that is no number, so the check below turns that away too.
  int dpi = argc == 4 ? std::atoi(argv[3]) : 600;
  if (dpi != 300 && dpi != 600) {
    std::fprintf(stderr, "testpage: --dpi takes 300 or 600\n");
    return 2;
  }
  const testpage::PageFormat& page = dpi == 300 ? testpage::kA4At300 : testpage::kA4At600;
  pngio::Image image;
  image.width = page.width;
  image.height = page.height;
  // The cast comes first so that the whole product is computed in std::size_t: 4960 x 3 x 7016 is
  // 104,398,080 bytes.
  image.pixels.resize(static_cast<std::size_t>(page.width) * 3 * page.height);
  for (int y = 0; y < page.height; ++y)
    testpage::RenderRowRGB(page, y, image.pixels.data() + static_cast<std::size_t>(y) * 3 * page.width);
  std::string error;
  if (!pngio::Write(argv[1], image, &error)) {
    std::fprintf(stderr, "testpage: %s\n", error.c_str());
    return 1;
  }
  std::printf("wrote %s: the sample page, %d x %d at %d dpi\n", argv[1], page.width, page.height, dpi);
  return 0;
}
