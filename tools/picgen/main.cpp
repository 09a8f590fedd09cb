// picgen <folder>: writes the dialogs' bitmaps (bmpNNNN.bmp), the icons
// (iconNNNN.ico), the cursors (curNNN.cur), dialog_pictures.rc, ui_icons.rc and panel_pictures.rc into
// the folder.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/picgen/picgen.h"

namespace {

// Renders the entries of picgen's spec tables one table after another, has the canvases encoded as
// BMP, ICO or CUR bytes and passes those to WriteFile. The three resource scripts follow as plain
// text. The outcomes gather in one flag, which becomes the exit code.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // Binary mode keeps the bytes as built; text mode on Windows would expand each newline byte to
  // two. An existing file is emptied first, but fopen creates no folder, so the target folder must
  // exist.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    std::fprintf(stderr, "picgen: cannot write %s\n", path.c_str());
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that the file is closed even after a short write. It also flushes
  // buffered bytes, so its failure counts as a failed write.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: picgen <folder>\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  bool ok = true;
  for (const picgen::PictureSpec& p : picgen::Pictures()) {
    // &= does not short-circuit: one failed file turns the result false, yet the remaining files
    // are still written.
    ok &= WriteFile(folder + picgen::BitmapFileName(p.id),
                    picgen::BmpFile(picgen::RenderPicture(p), picgen::kPicturePalette, picgen::kPaletteSize));
  }
  for (const picgen::IconSpec& icon : picgen::Icons()) {
    std::vector<picgen::Canvas> images;
    for (int size : picgen::kIconSizes) images.push_back(picgen::RenderIcon(icon, size));
    ok &= WriteFile(folder + picgen::IconFileName(icon.id), picgen::IcoFile(images));
  }
  for (const picgen::UiIconSpec& icon : picgen::UiIcons()) {
    ok &= WriteFile(folder + picgen::IconFileName(icon.id), picgen::UiIconFile(picgen::RenderUiIcon(icon), icon.bits));
  }
  std::vector<picgen::Rgb> panelPalette;
  // The 256 entries must match the count given to BmpFile below, since the bare pointer carries no
  // length.
  for (int i = 0; i < 256; ++i) panelPalette.push_back(picgen::PanelPalette(i));
  for (const picgen::PanelPictureSpec& p : picgen::PanelPictures()) {
    ok &= WriteFile(folder + picgen::BitmapFileName(p.id),
                    picgen::BmpFile(picgen::RenderPanelPicture(p), panelPalette.data(), 256));
  }
  for (const picgen::IconSpec& icon : picgen::PanelIcons()) {
    std::vector<picgen::Canvas> images;
    for (int size : picgen::kIconSizes) images.push_back(picgen::RenderIcon(icon, size));
    // Three tables share IconFileName, so an id used in two of them would make the later icon
    // replace the earlier.
    ok &= WriteFile(folder + picgen::IconFileName(icon.id), picgen::IcoFile(images));
  }
  for (const picgen::CursorSpec& cursor : picgen::PanelCursors()) {
    ok &= WriteFile(folder + picgen::CursorFileName(cursor.id),
                    picgen::CurFile(picgen::RenderCursor(cursor), cursor.hotX, cursor.hotY));
  }
  const std::string panelRc = picgen::PanelPicturesRc();
  ok &= WriteFile(folder + "panel_pictures.rc", std::vector<std::uint8_t>(panelRc.begin(), panelRc.end()));
  const std::string uiRc = picgen::UiIconsRc();
  ok &= WriteFile(folder + "ui_icons.rc", std::vector<std::uint8_t>(uiRc.begin(), uiRc.end()));
  const std::string rc = picgen::DialogPicturesRc();
  ok &= WriteFile(folder + "dialog_pictures.rc", std::vector<std::uint8_t>(rc.begin(), rc.end()));
  return ok ? 0 : 1;
}
