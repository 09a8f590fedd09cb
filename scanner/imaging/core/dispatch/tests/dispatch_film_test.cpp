// The film frame codes of the dispatcher: which export knows them, the
// addresses they need, and where the routine's answer is stored.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "scanner/imaging/core/dispatch/dispatcher.h"
#include "scanner/imaging/tests/film_testkit.h"
#include "shared/film_holder.h"

namespace {

// Sends each film frame code through the extended export, then the plain one, then with one
// address missing or a wrong size. Records are built by Record and their answer is read by Stored,
// which both place the result in the last four bytes, with or without a holder. The record is
// packed afresh before the plain call, so its preset shows whether that call stored anything.
constexpr std::size_t kAddr = sizeof(void*);

// A record: dpi, the frame array, [the holder], the result (preset to -7).
std::vector<std::uint8_t> Record(std::int32_t dpi, ImageRect* frames, const FilmHolderSize* holder) {
  // With 8-byte addresses this makes 16 bytes, or 24 with a holder; the size has to match the
  // code's row exactly.
  std::vector<std::uint8_t> r(4 + kAddr + (holder != nullptr ? kAddr : 0) + 4);
  std::memcpy(r.data(), &dpi, 4);
  std::memcpy(r.data() + 4, &frames, kAddr);
  if (holder != nullptr) std::memcpy(r.data() + 4 + kAddr, &holder, kAddr);
  // No case below expects -7, so finding it again means that nothing was stored.
  const std::int32_t preset = -7;
  std::memcpy(r.data() + r.size() - 4, &preset, 4);
  return r;
}

std::int32_t Stored(const std::vector<std::uint8_t>& r) {
  std::int32_t v;
  std::memcpy(&v, r.data() + r.size() - 4, 4);
  return v;
}

TEST(DispatchFilm, CodesStoreTheRoutinesAnswer) {
  const bool landscape[6] = {true, true, true, false, false, false};
  const film_test::Picture slides = film_test::Slides5x7(50, {100, 100, 100, 100, 100, 100}, landscape).picture;
  const film_test::Picture birch = film_test::BirchNegative(50, 4).picture;
  ImageRect frames[pixrec::kFramesMost];
  const FilmHolderSize strip{1.418f, 8.3f, 2};
  // code, picture, holder, stored result
  const struct {
    std::uint16_t code;
    const film_test::Picture* picture;
    const FilmHolderSize* holder;
    std::int32_t result;
  } cases[] = {
      {3001, &slides, nullptr, 6},  {3002, &slides, nullptr, -1}, {3003, &slides, nullptr, -2},
      {3004, &slides, nullptr, -2}, {3005, &birch, nullptr, 0},   {3006, &birch, nullptr, 4},
      {3007, &slides, nullptr, 0},  {3008, &slides, nullptr, 0},  {3009, &birch, &strip, 4},
  };
  for (const auto& c : cases) {
    ImageProcessInfoEx ex{};
    ex.info.bytesPerLine = c.picture->bytesPerLine;
    ex.info.width = c.picture->width;
    ex.info.bandLines = c.picture->lines;
    auto* src = const_cast<std::uint8_t*>(c.picture->data.data());
    std::vector<std::uint8_t> r = Record(50, frames, c.holder);
    const auto size = static_cast<std::uint16_t>(r.size());
    // The dispatcher answers 0 even where the routine's own answer is -1 or -2; that one is only
    // in the record.
    ASSERT_EQ(pix::DispatchOperation(src, nullptr, &ex.info, &ex, true, c.code, size, r.data()), 0) << c.code;
    EXPECT_EQ(Stored(r), c.result) << c.code;
    // Through the plain export only 3001 to 3004 are known.
    r = Record(50, frames, c.holder);
    // The source doubles as destination because an unknown code needs all four addresses: with a
    // null one, 3005 to 3009 would answer 11 instead of 13.
    const std::int32_t plain = pix::DispatchOperation(src, src, &ex.info, nullptr, false, c.code, size, r.data());
    EXPECT_EQ(plain, c.code <= 3004 ? 0 : 13) << c.code;
    EXPECT_EQ(Stored(r), c.code <= 3004 ? c.result : -7) << c.code;
    // Record, image record and source are needed; the destination is not.
    EXPECT_EQ(pix::DispatchOperation(nullptr, nullptr, &ex.info, &ex, true, c.code, size, r.data()), 11) << c.code;
    EXPECT_EQ(pix::DispatchOperation(src, nullptr, nullptr, nullptr, true, c.code, size, r.data()), 11) << c.code;
    // The size is still right here, but a null record is reported as 11 before any size is
    // compared.
    EXPECT_EQ(pix::DispatchOperation(src, nullptr, &ex.info, &ex, true, c.code, size, nullptr), 11) << c.code;
    // Only the stated size grows, not the buffer; the mismatch is refused before the operation
    // runs.
    EXPECT_EQ(pix::DispatchOperation(src, nullptr, &ex.info, &ex, true, c.code, size + 1, r.data()), 13) << c.code;
  }
}

}  // namespace
