// TableId: one bit per table group (made and reset) and the identifiers that
// only select tables for reading.
#pragma once

#include <cstdint>

namespace tonegrid {

// Groups that makers fill and InitTable resets.
constexpr std::uint32_t TID_LEVEL = 0x1;
constexpr std::uint32_t TID_CURVE = 0x2;
constexpr std::uint32_t TID_BALANCE = 0x4;
constexpr std::uint32_t TID_ADJUST = 0x8;
constexpr std::uint32_t TID_BRIGHT_CONTRAST = 0x10;
constexpr std::uint32_t TID_CHROMA = 0x20;
constexpr std::uint32_t TID_FLAVOR = 0x40;
constexpr std::uint32_t TID_COMBINED = 0x80;
constexpr std::uint32_t TID_CIS = 0x100;
constexpr std::uint32_t TID_DEFAULT_GAMMA = 0x200;
constexpr std::uint32_t TID_DEFAULT_CURVE = 0x400;
constexpr std::uint32_t TID_FADED = 0x4000;
constexpr std::uint32_t TID_FILM_GAIN = 0x10000;
constexpr std::uint32_t TID_FILM_LEVEL = 0x20000;
constexpr std::uint32_t TID_FILM_GAMMA = 0x40000;
constexpr std::uint32_t TID_FILM_COMBINED = 0x80000;
constexpr std::uint32_t TID_FILM_CHAIN = 0x1000000;

// Read selections (GetTable, GetTableW).
constexpr std::uint32_t TID_IDENTITY = 0x800;
constexpr std::uint32_t TID_REFLECTIVE_COLOR = 0x1000;
constexpr std::uint32_t TID_REFLECTIVE_GRAY = 0x2000;
constexpr std::uint32_t TID_TRANSPARENCY_COLOR = 0x8000;
constexpr std::uint32_t TID_TRANSPARENCY_GRAY = 0x100000;
constexpr std::uint32_t TID_NEGATIVE_GAIN = 0x200000;
constexpr std::uint32_t TID_NEGATIVE_COLOR = 0x400000;
constexpr std::uint32_t TID_NEGATIVE_GRAY = 0x800000;
constexpr std::uint32_t TID_IDENTITY_SET = 0x2000000;

// InitTable's mask for every group.
constexpr std::uint32_t TID_ALL = 0xFFFFFFF;

// CombineOneTable's chain codes.
enum ChainCode : std::int16_t {
  kChainFilmGain = 1,    // film combined from gain, level, gamma
  kChainFilmRamp = 2,    // film combined from level and gamma
  kChainFilmPlain = 3,   // film combined, never inverted
  kChainMain = 16,       // combined from CIS through brightness/contrast
  kChainChroma = 32,     // combined from CIS, chroma and flavor
  kChainFilm = 256,      // film chain: combined after film combined
};

}  // namespace tonegrid
