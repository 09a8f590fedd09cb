// The panel's half turns and the angle helpers every small-angle test goes
// through.
#pragma once

namespace panel {

// The angle the panel's frames use for a half turn.
constexpr double kPanelPi = 3.1415926;
// A true half turn, for the arithmetic of angles read back from frames.
constexpr double kPi = 3.14159265358979323846;

// The angle brought into (-pi, pi]: frames stored near 2 pi are small
// negative angles.
double NormalizeAngle(double angle);
// |angle| after normalising is at most `limit`.
bool IsSmallAngle(double angle, double limit);

}  // namespace panel
