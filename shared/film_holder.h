// The film holder record of PixCoreS's film frame detection and the most
// frames each holder routine writes, for callers sizing their result array.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// The holder in inches and the kind of film in it.
struct FilmHolderSize {
  float width;
  float height;
  std::int32_t kind;  // pixrec::FilmKind
};

#pragma pack(pop)

static_assert(offsetof(FilmHolderSize, width) == 0);
static_assert(offsetof(FilmHolderSize, height) == 4);
static_assert(offsetof(FilmHolderSize, kind) == 8);
static_assert(sizeof(FilmHolderSize) == 12);

namespace pixrec {

enum FilmKind : std::int32_t {
  FILM_POSITIVE = 1,  // slides or positive strips
  FILM_NEGATIVE = 2,  // negative strips
};

// Result arrays: each routine stops at these counts, the most frames its
// holder takes (strips: the frame pitches that fit along the longest strip
// the holder's search boxes allow).
constexpr int kFramesPositive5x7 = 6;     // six mounted slides
constexpr int kFramesNegative5x7 = 8;     // two strips of up to four frames
constexpr int kFramesPositiveBirch = 3;   // three windows
constexpr int kFramesNegativeBirch = 6;   // one strip down the holder
constexpr int kFramesPositiveCedar = 2;   // two windows
constexpr int kFramesNegativeCedar = 9;   // three strips of up to three frames
constexpr int kFramesPositiveAlder = 6;   // six slides, or one sheet
constexpr int kFramesNegativeAlder = 21;  // three strips of up to seven frames
constexpr int kFramesMost = 21;           // TPOAutoRegionEntry, any holder

}  // namespace pixrec
