// Built-in film parameter sets and film level limits of the table files.
#include "scanner/tonegrid/core/table_files.h"

namespace tonegrid {
namespace {

// level gamma R, G, B; white-balance gamma R, G, B
constexpr FilmParameterSet kPositiveSets[6] = {
    {{0.65f, 0.35f, 0.4f}, {1.0f, 1.0f, 1.0f}},  {{0.5f, 0.5f, 0.5f}, {0.95f, 1.0f, 1.05f}},
    {{0.5f, 0.5f, 0.5f}, {1.05f, 0.95f, 1.0f}},  {{0.5f, 0.5f, 0.5f}, {0.95f, 1.05f, 0.95f}},
    {{0.5f, 0.5f, 0.5f}, {1.15f, 0.85f, 0.85f}}, {{0.6f, 0.4f, 0.45f}, {1.0f, 1.0f, 1.0f}},
};
constexpr FilmParameterSet kNegativeSets[6] = {
    {{1.39f, 1.21f, 1.36f}, {0.5f, 0.5f, 0.5f}},   {{0.72f, 0.42f, 0.41f}, {0.95f, 1.0f, 1.05f}},
    {{0.51f, 0.75f, 0.76f}, {1.25f, 0.95f, 1.0f}}, {{0.51f, 0.38f, 0.63f}, {1.2f, 0.95f, 0.85f}},
    {{0.51f, 0.75f, 0.76f}, {1.15f, 0.85f, 0.85f}}, {{0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 1.0f}},
};

// low minimum, low maximum, high minimum, high maximum; for R, G, B
constexpr std::uint8_t kPositiveLimits[12] = {80, 155, 200, 255, 80, 155, 200, 255, 80, 155, 200, 255};
constexpr std::uint8_t kNegativeLimits[12] = {0, 200, 210, 255, 0, 200, 210, 255, 0, 200, 210, 255};

}  // namespace

const FilmParameterSet* BuiltInParameterSets(FileKind kind) {
  return kind == FileKind::kNegative ? kNegativeSets : kPositiveSets;
}

const std::uint8_t* DefaultLimits(FileKind kind) {
  return kind == FileKind::kNegative ? kNegativeLimits : kPositiveLimits;
}

}  // namespace tonegrid
