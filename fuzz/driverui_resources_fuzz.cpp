// Fuzz target: driverui's readers of the resource library and the help
// file over any bytes: the dialog template's header and its controls' help
// ids with the host's copy, a string-table block, an icon image's palette,
// the popup-text search and the help file's locale record.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "printer/ui/core/dialog_template.h"
#include "printer/ui/core/grey_icon.h"
#include "printer/ui/core/help_text.h"
#include "printer/ui/core/string_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace driverui::core;
  // Exact-size copies, so that any read past the input is caught.
  std::vector<std::uint8_t> bytes(data, data + size);
  const std::uint32_t selector =
      size >= 4 ? (data[0] | data[1] << 8 | data[2] << 16 | static_cast<std::uint32_t>(data[3]) << 24) : 0;

  DialogHeader header;
  if (ReadDialogHeader(bytes.data(), bytes.size(), &header)) {
    std::vector<std::uint8_t> out(FitTemplateSize(header.face.size()));
    WriteFitTemplate(header, header.cx, header.cy, out.data(), out.size());
  }
  ReadItemHelpIds(bytes.data(), bytes.size());

  char16_t text[40];
  CopyBlockString(bytes.data(), bytes.size(), selector % 16, text, 1 + selector % 40);

  std::vector<std::uint8_t> image = bytes;
  GreyIconImage(image.data(), image.size());

  std::vector<char> help(data, data + size);
  FindHelpTip(help.data(), help.size(), selector & 0xFFFF);
  HelpSystemLocale(bytes.data(), bytes.size());
  return 0;
}
