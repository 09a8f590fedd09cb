// libpng reading and writing for the tools.
#include "tools/common/png_io.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "tools/common/on_white.h"

namespace pngio {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool Write(const std::string& path, const Image& image, std::string* error) {
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) {
    *error = "cannot create " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    *error = "libpng: out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *error = "libpng: write failed for " + path;
    return false;
  }
  png_init_io(png, f.get());
  // Pictures for people to look at, written often and large: the fastest
  // zlib level, for somewhat larger files, and one row filter (up) in place
  // of trying every filter on every row, which took more time than the
  // compression and made the sample page no smaller.
  png_set_compression_level(png, 1);
  png_set_filter(png, 0, PNG_FILTER_UP);
  png_set_IHDR(png, info, image.width, image.height, 8, image.channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::size_t stride = static_cast<std::size_t>(image.width) * image.channels;
  for (int y = 0; y < image.height; ++y)
    png_write_row(png, const_cast<png_bytep>(image.pixels.data() + stride * y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool ReadRGB(const std::string& path, Image* image, std::string* error) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) {
    *error = "cannot read " + path + ": " + img.message;
    return false;
  }
  // A 16-bit file without gamma information is sRGB, as every viewer and
  // the GDI host take it (libpng would take it as linear light).
  img.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  // An alpha channel or a transparent colour (tRNS) is read as RGBA and laid
  // over white here: libpng would lay it over the buffer's black.
  const bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  img.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  image->width = static_cast<int>(img.width);
  image->height = static_cast<int>(img.height);
  image->channels = 3;
  image->pixels.assign(PNG_IMAGE_SIZE(img), 0);
  if (!png_image_finish_read(&img, nullptr, image->pixels.data(), 0, nullptr)) {
    *error = "cannot decode " + path + ": " + img.message;
    png_image_free(&img);
    return false;
  }
  if (alpha) {
    // In place, front to back: each RGB triple lands at or before its RGBA.
    std::uint8_t* p = image->pixels.data();
    const std::size_t count = static_cast<std::size_t>(image->width) * image->height;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t a = p[4 * i + 3];
      for (int c = 0; c < 3; ++c) p[3 * i + c] = pixel::OverWhite(p[4 * i + c], a);
    }
    image->pixels.resize(3 * count);
    image->pixels.shrink_to_fit();
  }
  return true;
}

}  // namespace pngio
