// Dialog templates as bytes: the header of a plain or extended template, and
// the control-less template that driverui hands its host (GetFitDlgRes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace driverui::core {

// What the host's template keeps of the page's template.
struct DialogHeader {
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  bool hasFont = false;  // DS_SETFONT: point size and face follow the title
  std::uint16_t pointSize = 0;
  std::u16string face;
};

constexpr std::uint32_t kDsSetFont = 0x40;

// Reads the header of a plain DLGTEMPLATE or an extended one (second word
// 0xFFFF). Menu, class and title may be strings or ordinals. False when the
// template ends before the header does.
bool ReadDialogHeader(const std::uint8_t* data, std::size_t size, DialogHeader* header);

// The help id of each control of an extended template (plain templates
// carry none); reading stops at the first item that runs past the end.
struct ItemHelpId {
  std::uint32_t id;
  std::uint32_t helpId;
};
std::vector<ItemHelpId> ReadItemHelpIds(const std::uint8_t* data, std::size_t size);

// Bytes of the control-less template for a face of `faceLength` characters:
// 26 + 2 x (faceLength + 1), rounded up to a multiple of 4.
std::size_t FitTemplateSize(std::size_t faceLength);

// The smallest buffer the host may offer at all.
constexpr std::size_t kFitTemplateMinimum = 18;

// Writes the plain, control-less template of `header` with the size cx, cy
// into `out` (cleared first) and returns its byte count; 0, with `out` left
// as it was, when `capacity` is below kFitTemplateMinimum or below that count.
std::size_t WriteFitTemplate(const DialogHeader& header, std::int16_t cx, std::int16_t cy, std::uint8_t* out,
                             std::size_t capacity);

}  // namespace driverui::core
