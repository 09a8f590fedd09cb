// The built-in default curves per default-curve type (8-bit points).
#include <iterator>

#include "scanner/tonegrid/core/default_curves.h"

namespace tonegrid {
namespace {

// Points (x, y) of each curve, from (0, 0) to (255, 255).
constexpr ToneCurvePoint k1R[] = {{0, 0}, {11, 27}, {30, 58}, {48, 87}, {81, 124}, {139, 179}, {216, 226}, {255, 255}};
// A point pairs an input level with its output level: 62 becomes 94 here. Both coordinates rise
// from point to point in all the curves of this table, which an edit should preserve.
constexpr ToneCurvePoint k1G[] = {{0, 0}, {4, 13}, {19, 36}, {62, 94}, {89, 120}, {196, 208}, {255, 255}};
// No point lies between 96 and 255, so the shape of the upper range is left to the curve maker.
constexpr ToneCurvePoint k1B[] = {{0, 0}, {10, 16}, {27, 37}, {64, 87}, {96, 128}, {255, 255}};
// MainChain applies a type's master curve to the output of its channel curve, so the four curves
// of a type have to be judged together.
constexpr ToneCurvePoint k1M[] = {{0, 0}, {10, 26}, {31, 59}, {77, 117}, {129, 168}, {176, 205}, {255, 255}};
constexpr ToneCurvePoint k2R[] = {{0, 0}, {8, 19}, {28, 51}, {74, 102}, {106, 138}, {172, 203}, {255, 255}};
constexpr ToneCurvePoint k2G[] = {{0, 0}, {9, 20}, {27, 48}, {98, 120}, {255, 255}};
// Chained with the master below, blue input 7 becomes 10 by this curve and then 27 by k2M.
constexpr ToneCurvePoint k2B[] = {{0, 0}, {7, 10}, {46, 64}, {124, 139}, {255, 255}};
constexpr ToneCurvePoint k2M[] = {{0, 0}, {10, 27}, {47, 98}, {133, 186}, {255, 255}};
constexpr ToneCurvePoint k3R[] = {{0, 0},    {12, 22},   {38, 64},   {56, 93},  {74, 115},
                                  {104, 153}, {171, 213}, {220, 238}, {255, 255}};
constexpr ToneCurvePoint k3G[] = {{0, 0},     {4, 6},     {25, 42},   {74, 100}, {107, 133},
                                  {139, 165}, {191, 209}, {214, 222}, {255, 255}};
constexpr ToneCurvePoint k3B[] = {{0, 0},     {12, 22},   {27, 48},   {44, 80}, {84, 121},
                                  {128, 149}, {182, 193}, {213, 215}, {255, 255}};
// Green input 4 becomes 6 through k3G, and this curve takes 6 on to 22.
constexpr ToneCurvePoint k3M[] = {{0, 0}, {6, 22}, {27, 57}, {60, 101}, {154, 192}, {255, 255}};
constexpr ToneCurvePoint k4R[] = {{0, 0}, {6, 11}, {22, 42}, {43, 80}, {75, 128}, {111, 168}, {160, 205}, {255, 255}};
constexpr ToneCurvePoint k4G[] = {{0, 0}, {6, 14}, {16, 34}, {35, 61}, {110, 138}, {190, 203}, {255, 255}};
constexpr ToneCurvePoint k4B[] = {{0, 0}, {4, 10}, {16, 35}, {47, 71}, {124, 151}, {185, 206}, {255, 255}};
// Starts just under the identity line, 17 to 16, and is above it from 30 on, where the output is
// 33.
constexpr ToneCurvePoint k4M[] = {{0, 0}, {17, 16}, {30, 33}, {47, 66}, {82, 120}, {135, 182}, {197, 238}, {255, 255}};
// The colour curves of type 5 lift the darks steeply, here 9 to 81; k5M pulls them down again.
constexpr ToneCurvePoint k5R[] = {{0, 0},     {9, 81},    {15, 94},   {23, 107},  {36, 120},  {48, 131},
                                  {83, 156},  {135, 185}, {205, 224}, {221, 234}, {235, 242}, {255, 255}};
// The longest curve, with 13 points. RebuildDefaults copies the points into an array of 16, so a
// longer curve must not exceed that without enlarging it.
constexpr ToneCurvePoint k5G[] = {{0, 0},     {7, 58},    {15, 84},   {31, 110},  {51, 125},
                                  {70, 138},  {102, 166}, {159, 197}, {183, 214}, {202, 224},
                                  {213, 232}, {228, 242}, {255, 255}};
constexpr ToneCurvePoint k5B[] = {{0, 0},     {16, 79},   {24, 91},   {65, 130},  {97, 154}, {124, 171},
                                  {167, 198}, {199, 222}, {213, 231}, {232, 242}, {255, 255}};
// Offsets the steep channel curves: red input 9 leaves k5R as 81, which this curve puts between 21
// and 63, the outputs for 52 and 85.
constexpr ToneCurvePoint k5M[] = {{0, 0}, {52, 21}, {85, 63}, {123, 115}, {161, 172}, {187, 206}, {225, 237}, {255, 255}};
constexpr ToneCurvePoint k101R[] = {{0, 0}, {127, 129}, {193, 193}, {213, 208}, {255, 255}};
constexpr ToneCurvePoint k101G[] = {{0, 0},     {16, 25},   {47, 56},   {76, 86},
                                    {128, 135}, {193, 194}, {223, 218}, {255, 255}};
// Stays on the identity line up to 64 and falls below it in the highlights, 197 to 186.
constexpr ToneCurvePoint k101B[] = {{0, 0}, {64, 64}, {128, 126}, {197, 186}, {255, 255}};
constexpr ToneCurvePoint k101M[] = {{0, 0}, {10, 25}, {39, 84}, {67, 126}, {128, 172}, {194, 220}, {255, 255}};
// Two end points make an identity curve. It is listed so that the lookup still finds an entry for
// this channel.
constexpr ToneCurvePoint k102R[] = {{0, 0}, {255, 255}};
constexpr ToneCurvePoint k102G[] = {{0, 0}, {13, 10}, {36, 31}, {64, 65}, {137, 153}, {255, 255}};
constexpr ToneCurvePoint k102B[] = {{0, 0}, {255, 255}};
constexpr ToneCurvePoint k102M[] = {{0, 0}, {6, 5}, {56, 80}, {228, 247}, {242, 253}, {255, 255}};

// The point count comes from the array's type, so it cannot drift from the data when points are
// added.
template <std::size_t N>
constexpr DefaultCurve Curve(std::uint8_t type, int channel, const ToneCurvePoint (&points)[N]) {
  // Stores a pointer, not a copy, so the points must have static lifetime, as the arrays above do.
  return {type, channel, static_cast<int>(N), points};
}

// type, channel (0 R, 1 G, 2 B, 3 master), points
constexpr DefaultCurve kCurves[] = {
    Curve(1, 0, k1R),     Curve(1, 1, k1G),     Curve(1, 2, k1B),     Curve(1, 3, k1M),
    Curve(2, 0, k2R),     Curve(2, 1, k2G),     Curve(2, 2, k2B),     Curve(2, 3, k2M),
    Curve(3, 0, k3R),     Curve(3, 1, k3G),     Curve(3, 2, k3B),     Curve(3, 3, k3M),
    Curve(4, 0, k4R),     Curve(4, 1, k4G),     Curve(4, 2, k4B),     Curve(4, 3, k4M),
    Curve(5, 0, k5R),     Curve(5, 1, k5G),     Curve(5, 2, k5B),     Curve(5, 3, k5M),
    Curve(101, 0, k101R), Curve(101, 1, k101G), Curve(101, 2, k101B), Curve(101, 3, k101M),
    Curve(102, 0, k102R), Curve(102, 1, k102G), Curve(102, 2, k102B), Curve(102, 3, k102M),
};
// Checks the number of entries, seven types by four channels, but not their keys: a repeated pair
// would pass, and the lookup would return the first one.
static_assert(std::size(kCurves) == 7 * 4);

}  // namespace

// The result points into the constant table, so it stays valid for the whole run and must not be
// freed.
const DefaultCurve* FindDefaultCurve(std::uint8_t type, int channel) {
  for (const DefaultCurve& c : kCurves)
    if (c.type == type && c.channel == channel) return &c;
  // Reached for a type such as 6; RebuildDefaults then passes no points for that channel.
  return nullptr;
}

}  // namespace tonegrid
