#pragma once

#include <QImage>
#include <array>

// The pictures the program reads, each returned finished: opaque pictures on the paper colour,
// transparent ones on the key colour (see Artwork.h). Sizes and the places other parts of the
// program rely on are fixed here, in pixels of the diagram. Each picture is drawn at a scale:
// 1 for the plain file, 2 for its "@2x" variant, which has twice the width and height and the
// same layout drawn at twice the resolution.

namespace pictures {

// Images/background.bmp: only its size is used (the diagram's size).
constexpr int BackgroundWidth = 943;
constexpr int BackgroundHeight = 642;
QImage Background(int scale = 1);

// Images/Motor.bmp, the actuator body. The program draws the flap and the crank rod into
// x 0..68, y 20..69, which the body leaves to the key colour, and attaches 6-pixel wires from
// below to the five terminal pins, whose contact points are x 43, 51, 59, 67, 75 at y 88.
constexpr int MotorWidth = 100;
constexpr int MotorHeight = 92;
constexpr int MotorTerminalY = 88;
inline constexpr std::array MotorTerminalX{43, 51, 59, 67, 75};
QImage Motor(int scale = 1);

// Images/Battery.bmp, drawn at (30, 560). Wire W1 lands from above on the + post, at picture
// x 74 (diagram x 104), y 5.
constexpr int BatteryWidth = 110;
constexpr int BatteryHeight = 70;
constexpr int BatteryPlusPostX = 74;
QImage Battery(int scale = 1);

// Images/Fuses.jpg, drawn opaque at (30, 430). Wires W3 (picture x 25, down from y 35) and
// W4 (picture y 35, right from x 25) are drawn over it; the fuse box's lug ends at their corner.
constexpr int FusesWidth = 70;
constexpr int FusesHeight = 42;
QImage Fuses(int scale = 1);

// Images/Compressor.bmp, drawn at (830, 400) above its caption at (830, 480). Wire W100 comes
// down at picture x 20 and ends on the clutch connector at y 42.
constexpr int CompressorWidth = 108;
constexpr int CompressorHeight = 80;
QImage Compressor(int scale = 1);

}  // namespace pictures
