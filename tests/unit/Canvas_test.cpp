/*
 * Draws shapes, pictures and text on bitmaps in memory and checks the pixels that result. Tables
 * of cases pair a drawing function with what it must give, either a stored reference picture or a
 * list of single pixels; a loop lays the paper, sets the pen and brush where the table relies on
 * them, runs the function and compares. Further tests cover clipping, block copies, text cells and
 * drawing at scale 2, mostly by comparing two bitmaps drawn in different ways. The canvas keeps
 * its pen, brush and position between calls, so the order of calls inside a drawing function is
 * part of the expected picture.
 */
#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <array>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Bitmap.h"
#include "platform/DefaultFont.h"

namespace {

// The background that the drawing tests lay down first. It differs from the outline and fill
// colours used below, so a pixel that still has it was not touched by the shape.
constexpr TColor Paper = DiagramColour;

// ---------------------------------------------------------------------------------------------
// The reference pictures: every case replays the calls listed for it in
// tests/fixtures/raster/CASES.md, in order, and must reproduce the picture exactly.

struct TRasterCase {
  // Names the fixture to compare with, and also the file written to the failure folder when the
  // pictures differ.
  const char* file;
  int width;
  int height;
  // Starts on a canvas whose brush still holds the paper colour, so a case that fills anything has
  // to set its own brush, and a case that draws lines its own pen.
  std::function<void(TCanvas&)> draw;
};

// Sets width and colour together, so that a drawing which changes pens midway, like the actuator's
// rod from 1 to 4 and back to 1, carries no old width along.
void Pen(TCanvas& canvas, int width, TColor colour) {
  canvas.SetPenWidth(width);
  canvas.SetPenColor(colour);
}

// The span only borrows the list's array, which lives until the end of the calling statement, so
// the points must not be kept after Polyline returns.
void Line(TCanvas& canvas, std::initializer_list<TPoint> points) {
  canvas.Polyline(std::span<const TPoint>(points.begin(), points.size()));
}

void Shape(TCanvas& canvas, std::initializer_list<TPoint> corners) {
  canvas.Polygon(std::span<const TPoint>(corners.begin(), corners.size()));
}

// The cam wheels: a 50x50 paper, grey brush, 1-pixel black pen, a notch (a pie or a
// polygon, or none), then the hub.
void WheelStart(TCanvas& canvas) {
  // The same pen and brush serve the notch and the hub. The hub therefore has to come last: it is
  // a filled ellipse and covers the inner end of the notch, including a pie's centre at (25, 25).
  canvas.SetBrushColor(clGray);
  Pen(canvas, 1, clBlack);
}
void Hub(TCanvas& canvas) { canvas.Ellipse(10, 10, 40, 40); }

// The four numbers are the x and y of the start ray's point, then the x and y of the end ray's.
// The function copies them, since it is called long after this call has returned.
TRasterCase PieWheel(const char* file, std::array<int, 4> rays) {
  return {file, 50, 50, [rays](TCanvas& canvas) {
            WheelStart(canvas);
            canvas.Pie(0, 0, 50, 50, rays[0], rays[1], rays[2], rays[3]);
            Hub(canvas);
          }};
}
TRasterCase PolygonWheel(const char* file, std::array<TPoint, 4> notch) {
  return {file, 50, 50, [notch](TCanvas& canvas) {
            WheelStart(canvas);
            canvas.Polygon(notch);
            Hub(canvas);
          }};
}
// Both notches are filled and outlined, so where they meet the pie overwrites the polygon; the hub
// then covers the inner ends of both.
TRasterCase LowerWheel(const char* file, std::array<TPoint, 4> notch, std::array<int, 4> rays) {
  return {file, 50, 50, [notch, rays](TCanvas& canvas) {
            WheelStart(canvas);
            canvas.Polygon(notch);
            canvas.Pie(0, 0, 50, 50, rays[0], rays[1], rays[2], rays[3]);
            Hub(canvas);
          }};
}
TRasterCase PlainWheel(const char* file) {
  return {file, 50, 50, [](TCanvas& canvas) {
            WheelStart(canvas);
            Hub(canvas);
          }};
}

enum class TContact { Closed, Open };
enum class TOrientation { Across, Along };  // horizontal or vertical
// Picks where the second lead starts: at 7, on the bar, or at 12. That 12 lies one pixel before
// the triangle's far side at 13 in the upright diode, and one pixel past it at 11 in the
// horizontal one.
enum class TSecondLead { FromBar, FromTip };

// The relay: frame, coil and contact; `coil` colours every line after the frame.
void Relay(TCanvas& canvas, TColor coil, TContact contact) {
  // The silver brush stays in use for the coil. Each loop is a filled ellipse and may paint over
  // the stroke before it, so ellipses and strokes must keep alternating in this order.
  canvas.SetBrushColor(clSilver);
  Pen(canvas, 1, clBlack);
  canvas.Rectangle(0, 0, 32, 30);
  Pen(canvas, 1, coil);
  Line(canvas, {{5, 30}, {5, 25}, {3, 24}, {2, 23}, {1, 22}, {0, 21}, {1, 20}, {2, 19}});
  canvas.Ellipse(1, 7, 9, 12);
  Line(canvas, {{2, 9}, {1, 11}, {0, 12}, {1, 13}, {2, 15}});
  canvas.Ellipse(1, 12, 9, 17);
  Line(canvas, {{2, 14}, {1, 16}, {0, 17}, {1, 18}, {2, 20}});
  canvas.Ellipse(1, 17, 9, 22);
  Line(canvas, {{2, 19}, {1, 21}, {0, 22}, {1, 23}, {2, 25}});
  canvas.Ellipse(1, 22, 9, 27);
  Line(canvas, {{2, 24}, {1, 26}, {0, 27}, {1, 28}, {2, 30}});
  Line(canvas, {{15, 5}, {15, 0}});
  if (contact == TContact::Closed) {
    // Row 30 is below the last row of the 30-pixel picture and the end pixel is left out, so this
    // line inks rows 29 to 1. Row 0 keeps the frame's black outline even when the coil is red.
    Line(canvas, {{25, 30}, {25, 0}});
  } else {
    // This chain stops short of its last point, (15, 5). That pixel is already inked, because the
    // line drawn from there to the top edge painted it as its start.
    Line(canvas, {{25, 30}, {25, 20}, {15, 5}});
    Line(canvas, {{25, 5}, {25, 0}});
  }
}

// The diode across (o0) or along (o1); `first` and `second` colour the two leads, and a second
// lead that starts at the bar (mode 0) runs over the triangle.
TRasterCase Diode(const char* file, TOrientation orientation, TColor first, TColor second,
                  TSecondLead secondLead) {
  // The two orientations swap the picture's sides, 10 by 20 or 20 by 10, but use separate point
  // lists: the triangle is not the exact mirror image, with corners at 1 and 8 upright and at 1
  // and 9 across.
  const bool along = orientation == TOrientation::Along;
  const bool fromBar = secondLead == TSecondLead::FromBar;
  return {file, along ? 10 : 20, along ? 20 : 10, [=](TCanvas& canvas) {
            canvas.SetBrushColor(clSilver);
            Pen(canvas, 1, clBlack);
            canvas.Rectangle(0, 0, along ? 10 : 20, along ? 20 : 10);
            canvas.SetBrushColor(clBlack);
            Pen(canvas, 1, clBlack);
            if (along) {
              Line(canvas, {{1, 7}, {9, 7}});
              Shape(canvas, {{1, 13}, {5, 7}, {8, 13}});
              Pen(canvas, 1, first);
              // The lead leaves out its end pixel (5, 7), where bar and triangle meet. A second
              // lead from the bar repaints that pixel in its own colour; one that starts at 12
              // leaves it black.
              Line(canvas, {{5, 0}, {5, 7}});
              Pen(canvas, 1, second);
              Line(canvas, {{5, fromBar ? 7 : 12}, {5, 20}});
            } else {
              Line(canvas, {{7, 1}, {7, 9}});
              Shape(canvas, {{7, 5}, {11, 1}, {11, 9}});
              Pen(canvas, 1, first);
              Line(canvas, {{0, 5}, {7, 5}});
              Pen(canvas, 1, second);
              // The end at 20 is one past the last column, so the line, which leaves out its end
              // pixel, still reaches column 19 at the edge of the picture.
              Line(canvas, {{fromBar ? 7 : 12, 5}, {20, 5}});
            }
          }};
}

// The actuator's flap (silver polygon over the grey one) and its rod: a 4-pixel grey line with
// a 1-pixel white highlight.
void MotorBase(TCanvas& canvas) {
  // Leaves the brush silver on return, and Motor relies on that for the second polygon. For the
  // idle picture the last brush change has no visible effect.
  Pen(canvas, 1, clBlack);
  canvas.SetBrushColor(clGray);
  Shape(canvas, {{0, 29}, {0, 69}, {20, 60}, {20, 20}});
  canvas.SetBrushColor(clSilver);
}
TRasterCase MotorIdle(const char* file) { return {file, 100, 100, MotorBase}; }
// Only the flap's upper corners move with `flapTop`; the lower ones stay at (0, 69) and (20, 60),
// so the flap seems to tilt about its lower edge. At 0 the silver polygon has the same corners as
// the grey one and hides it; at 25 it leans furthest.
TRasterCase Motor(const char* file, int flapTop, std::array<int, 4> rod,
                  std::array<int, 4> highlight) {
  return {file, 100, 100, [=](TCanvas& canvas) {
            MotorBase(canvas);
            Shape(canvas, {{flapTop, 29}, {0, 69}, {20, 60}, {20 + flapTop, 20}});
            Pen(canvas, 4, clGray);
            Line(canvas, {{rod[0], rod[1]}, {rod[2], rod[3]}});
            Pen(canvas, 1, clWhite);
            Line(canvas, {{highlight[0], highlight[1]}, {highlight[2], highlight[3]}});
          }};
}

// A wire body: a 6-pixel blue pen under a 2-pixel yellow one, then 1-pixel black dashes.
void WireBody(TCanvas& canvas, TPoint from, TPoint to) {
  // The wide pen must go first. Along y = 15 the 6-pixel pen covers rows 12 to 17 and the 2-pixel
  // pen rows 14 and 15, which leaves two blue rows on either side of the yellow core.
  Pen(canvas, 6, clBlue);
  Line(canvas, {from, to});
  Pen(canvas, 2, clYellow);
  Line(canvas, {from, to});
}
// Each dash is a start and an end along the wire, and the end pixel is not painted: {10, 13} inks
// 10, 11 and 12, while {50, 48} runs upwards and inks 50 and 49. The order of the pair therefore
// matters. Dashes stand 15 pixels apart and move 3 pixels from one picture to the next.
TRasterCase Wire(const char* file, TOrientation orientation,
                 std::vector<std::array<int, 2>> dashes) {
  const bool vertical = orientation == TOrientation::Along;
  return {file, vertical ? 30 : 60, vertical ? 60 : 30, [=](TCanvas& canvas) {
            if (vertical)
              WireBody(canvas, {15, 10}, {15, 50});
            else
              WireBody(canvas, {10, 15}, {50, 15});
            Pen(canvas, 1, clBlack);
            for (const auto& [from, to] : dashes) {
              if (vertical)
                Line(canvas, {{15, from}, {15, to}});
              else
                Line(canvas, {{from, 15}, {to, 15}});
            }
          }};
}

// Builds the list afresh on each call, primitives first, then the composed parts. In the wheel and
// motor series the first and last positions have no notch or moved flap, so they use the plain or
// idle drawing. A point changed here must agree with the stored picture, since the comparison has
// no tolerance.
std::vector<TRasterCase> RasterCases() {
  return {
      {"prim_rect.bmp", 20, 20,
       [](TCanvas& canvas) {
         canvas.SetBrushColor(clGray);
         Pen(canvas, 1, clBlack);
         canvas.Rectangle(3, 4, 15, 12);
       }},
      {"prim_fillrect.bmp", 20, 20,
       [](TCanvas& canvas) {
         // No pen is set because FillRect draws no outline, unlike the rectangle above with the
         // same corners.
         canvas.SetBrushColor(clGray);
         canvas.FillRect(3, 4, 15, 12);
       }},
      {"prim_ellipse_hub.bmp", 50, 50,
       [](TCanvas& canvas) {
         canvas.SetBrushColor(clGray);
         Pen(canvas, 1, clBlack);
         canvas.Ellipse(10, 10, 40, 40);
       }},
      {"prim_ellipse_small.bmp", 12, 12,
       [](TCanvas& canvas) {
         // The box is 8 by 5 pixels, the size of one coil loop of the relay. At this size one
         // wrongly rounded pixel changes the whole shape.
         canvas.SetBrushColor(clSilver);
         Pen(canvas, 1, clBlack);
         canvas.Ellipse(1, 2, 9, 7);
       }},
      {"prim_lines_1px.bmp", 40, 40,
       [](TCanvas& canvas) {
         Pen(canvas, 1, clBlack);
         Line(canvas, {{2, 2}, {30, 2}});
         Line(canvas, {{2, 5}, {2, 30}});
         Line(canvas, {{5, 5}, {30, 15}});
         Line(canvas, {{30, 20}, {5, 30}});
         Line(canvas, {{10, 35}, {35, 35}, {35, 10}});
         // A line of no length must leave the paper bare. The other lines here do not pass through
         // (20, 20), so a dot would show up as a difference.
         Line(canvas, {{20, 20}, {20, 20}});
       }},
      {"prim_wide_h6.bmp", 40, 30,
       [](TCanvas& canvas) {
         // The wide pens are tried level and upright, at 6 pixels and at 2, because those are the
         // pens and directions the wire pictures use.
         Pen(canvas, 6, clBlack);
         Line(canvas, {{8, 15}, {32, 15}});
       }},
      {"prim_wide_v6.bmp", 30, 40,
       [](TCanvas& canvas) {
         Pen(canvas, 6, clBlack);
         Line(canvas, {{15, 8}, {15, 32}});
       }},
      {"prim_wide_h2.bmp", 40, 30,
       [](TCanvas& canvas) {
         Pen(canvas, 2, clBlack);
         Line(canvas, {{8, 15}, {32, 15}});
       }},
      {"prim_wide_v2.bmp", 30, 40,
       [](TCanvas& canvas) {
         Pen(canvas, 2, clBlack);
         Line(canvas, {{15, 8}, {15, 32}});
       }},
      {"prim_wide_diag4.bmp", 70, 70,
       [](TCanvas& canvas) {
         // The same pen as the actuator's rod, on a steeper slant than the rods in the motor
         // cases.
         Pen(canvas, 4, clGray);
         Line(canvas, {{10, 10}, {60, 40}});
       }},

      PlainWheel("wheel1_n-5.bmp"),
      PieWheel("wheel1_n-4.bmp", {20, 0, 0, 40}),
      PieWheel("wheel1_n-3.bmp", {30, 0, 0, 30}),
      PieWheel("wheel1_n-2.bmp", {40, 0, 0, 20}),
      PieWheel("wheel1_n-1.bmp", {50, 0, 0, 10}),
      PieWheel("wheel1_n0.bmp", {50, 20, 10, 0}),
      PieWheel("wheel1_n1.bmp", {50, 40, 30, 0}),
      PieWheel("wheel1_n2.bmp", {50, 50, 40, 0}),
      PieWheel("wheel1_n3.bmp", {40, 50, 50, 10}),
      PieWheel("wheel1_n4.bmp", {30, 50, 50, 20}),
      PlainWheel("wheel1_n5.bmp"),

      PlainWheel("wheel3_n-5.bmp"),
      PolygonWheel("wheel3_n-4.bmp", {{{0, 26}, {10, 24}, {11, 28}, {1, 29}}}),
      PolygonWheel("wheel3_n-3.bmp", {{{1, 18}, {11, 20}, {11, 23}, {0, 21}}}),
      PolygonWheel("wheel3_n-2.bmp", {{{9, 8}, {15, 14}, {13, 17}, {6, 9}}}),
      PolygonWheel("wheel3_n-1.bmp", {{{17, 3}, {20, 11}, {17, 13}, {14, 5}}}),
      PolygonWheel("wheel3_n0.bmp", {{{23, 0}, {23, 10}, {27, 10}, {27, 0}}}),
      PolygonWheel("wheel3_n1.bmp", {{{33, 3}, {30, 11}, {33, 13}, {36, 5}}}),
      PolygonWheel("wheel3_n2.bmp", {{{41, 8}, {35, 14}, {37, 17}, {44, 9}}}),
      PolygonWheel("wheel3_n3.bmp", {{{46, 18}, {39, 20}, {39, 23}, {46, 21}}}),
      PolygonWheel("wheel3_n4.bmp", {{{48, 26}, {40, 24}, {39, 28}, {47, 29}}}),
      PlainWheel("wheel3_n5.bmp"),

      PlainWheel("wheel4_n-5.bmp"),
      PieWheel("wheel4_n-4.bmp", {10, 45, 40, 5}),
      PieWheel("wheel4_n-3.bmp", {10, 40, 40, 10}),
      PieWheel("wheel4_n-2.bmp", {10, 35, 40, 15}),
      PieWheel("wheel4_n-1.bmp", {10, 30, 40, 20}),
      PieWheel("wheel4_n0.bmp", {10, 23, 40, 30}),
      PieWheel("wheel4_n1.bmp", {10, 15, 40, 35}),
      PieWheel("wheel4_n2.bmp", {10, 10, 40, 40}),
      PieWheel("wheel4_n3.bmp", {10, 0, 40, 50}),
      PieWheel("wheel4_n4.bmp", {20, 0, 30, 50}),
      PlainWheel("wheel4_n5.bmp"),

      PlainWheel("lowerwheel_n-1.bmp"),
      LowerWheel("lowerwheel_n0.bmp", {{{23, 0}, {23, 10}, {27, 10}, {27, 0}}}, {10, 35, 40, 35}),
      LowerWheel("lowerwheel_n1.bmp", {{{33, 3}, {30, 11}, {33, 13}, {36, 5}}}, {10, 25, 30, 35}),
      LowerWheel("lowerwheel_n2.bmp", {{{41, 8}, {35, 14}, {37, 17}, {44, 9}}}, {10, 20, 30, 40}),
      LowerWheel("lowerwheel_n3.bmp", {{{46, 18}, {39, 20}, {39, 23}, {46, 21}}}, {10, 15, 25, 40}),
      LowerWheel("lowerwheel_n4.bmp", {{{48, 26}, {40, 24}, {39, 28}, {47, 29}}}, {10, 10, 20, 40}),
      PlainWheel("lowerwheel_n5.bmp"),

      {"relay_s1.bmp", 32, 30, [](TCanvas& canvas) { Relay(canvas, clBlack, TContact::Closed); }},
      {"relay_s0.bmp", 32, 30, [](TCanvas& canvas) { Relay(canvas, clRed, TContact::Open); }},

      Diode("diode_m0_o0.bmp", TOrientation::Across, clRed, clRed, TSecondLead::FromBar),
      Diode("diode_m0_o1.bmp", TOrientation::Along, clRed, clRed, TSecondLead::FromBar),
      Diode("diode_m1_o0.bmp", TOrientation::Across, clRed, clBlack, TSecondLead::FromTip),
      Diode("diode_m1_o1.bmp", TOrientation::Along, clRed, clBlack, TSecondLead::FromTip),
      Diode("diode_m2_o0.bmp", TOrientation::Across, clBlack, clBlack, TSecondLead::FromTip),
      Diode("diode_m2_o1.bmp", TOrientation::Along, clBlack, clBlack, TSecondLead::FromTip),

      MotorIdle("motor_p-1.bmp"),
      Motor("motor_p0.bmp", 0, {10, 45, 56, 45}, {11, 43, 54, 43}),
      Motor("motor_p1.bmp", 5, {12, 45, 58, 48}, {14, 44, 56, 46}),
      Motor("motor_p2.bmp", 10, {14, 45, 60, 51}, {17, 44, 58, 49}),
      Motor("motor_p3.bmp", 15, {16, 45, 64, 51}, {18, 44, 62, 49}),
      Motor("motor_p4.bmp", 20, {18, 45, 66, 50}, {21, 44, 64, 48}),
      Motor("motor_p5.bmp", 25, {20, 45, 68, 45}, {23, 43, 66, 43}),
      Motor("motor_p6.bmp", 20, {18, 45, 66, 42}, {20, 43, 64, 41}),
      Motor("motor_p7.bmp", 15, {16, 45, 64, 40}, {18, 44, 62, 39}),
      Motor("motor_p8.bmp", 10, {14, 44, 60, 38}, {17, 43, 58, 36}),
      Motor("motor_p9.bmp", 5, {12, 42, 58, 38}, {14, 40, 56, 37}),
      MotorIdle("motor_p10.bmp"),

      Wire("wire_h.bmp", TOrientation::Across, {}),
      Wire("wire_v.bmp", TOrientation::Along, {}),
      Wire("wire_h_flow_p0.bmp", TOrientation::Across, {{10, 13}, {25, 28}, {40, 43}}),
      Wire("wire_h_flow_p3.bmp", TOrientation::Across, {{13, 16}, {28, 31}, {43, 46}}),
      Wire("wire_h_flow_p6.bmp", TOrientation::Across, {{16, 19}, {31, 34}, {46, 49}}),
      Wire("wire_h_flow_p9.bmp", TOrientation::Across, {{19, 22}, {34, 37}, {49, 52}}),
      Wire("wire_v_flow_up_p0.bmp", TOrientation::Along, {{50, 48}, {35, 33}, {20, 18}}),
      Wire("wire_v_flow_up_p3.bmp", TOrientation::Along, {{47, 45}, {32, 30}, {17, 15}}),
      Wire("wire_v_flow_up_p6.bmp", TOrientation::Along, {{44, 42}, {29, 27}, {14, 12}}),
      Wire("wire_v_flow_up_p9.bmp", TOrientation::Along, {{41, 39}, {26, 24}, {11, 9}}),
  };
}

// Where a mismatching picture is kept for inspection.
std::filesystem::path FailureDir() {
  return std::filesystem::temp_directory_path() / "canvas-raster-failures";
}

// Runs the whole table. A mismatch is added as a non-fatal failure, so one run reports each
// differing picture instead of stopping at the first.
TEST(CanvasReference, EveryPictureMatchesExactly) {
  const auto cases = RasterCases();
  for (const TRasterCase& rasterCase : cases) {
    SCOPED_TRACE(rasterCase.file);
    TBitmap want;
    LoadFixtureBitmap(rasterCase.file, want);
    TBitmap got(rasterCase.width, rasterCase.height);
    TCanvas& canvas = got.Canvas();
    // A new bitmap is black, the same as most of the lines drawn here, so the paper has to be laid
    // before the case draws.
    canvas.SetBrushColor(Paper);
    canvas.FillRect(0, 0, rasterCase.width, rasterCase.height);
    rasterCase.draw(canvas);
    // An empty description means that the two bitmaps are equal.
    const std::string differences = DescribeDifferences(got, want);
    if (!differences.empty()) {
      // The folder is made only when something differs, and making it again does no harm. Pictures
      // are saved under the fixture's name, so a later failing run replaces the earlier picture of
      // that case.
      std::filesystem::create_directories(FailureDir());
      const auto saved = FailureDir() / rasterCase.file;
      got.WrapAsImage().save(QString::fromStdString(saved.string()));
      ADD_FAILURE() << rasterCase.file << " differs (ours saved as " << saved.string() << "):\n"
                    << differences;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The raster rules, pinned by single pixels. Every case draws on a 50x50 paper bitmap with a
// grey brush and a 1-pixel black pen, then checks the listed pixels.

struct TProbe {
  int x;
  int y;
  TColor colour;
};

// Holds a rule as a sentence for the failure trace, a drawing that shows it and the pixels that
// prove it. The drawing starts with the grey brush and a 1-pixel black pen already set, and may
// change them. The scale-2 test uses the same type.
struct TRuleCase {
  const char* rule;
  std::function<void(TCanvas&)> draw;
  // Counted in the bitmap's own pixels, which match the drawing's coordinates only at scale 1.
  std::vector<TProbe> probes;
};

// Outline, inside and paper have three different colours, so one probe can tell which of them a
// pixel belongs to.
constexpr TColor Ink = clBlack;
constexpr TColor Fill = clGray;

// The probes come in pairs where they can: the last pixel a shape must cover and the first it must
// not. For the box from (3, 4) to (15, 12) that is column 14 against 15 and row 11 against 12,
// which catches an edge moved by one pixel either way.
std::vector<TRuleCase> RuleCases() {
  return {
      {"Rectangle leaves out its right and bottom edges",
       [](TCanvas& canvas) { canvas.Rectangle(3, 4, 15, 12); },
       {{3, 4, Ink},
        {14, 4, Ink},
        {3, 11, Ink},
        {14, 11, Ink},
        {4, 5, Fill},
        {13, 10, Fill},
        {15, 8, Paper},
        {8, 12, Paper},
        {2, 8, Paper},
        {8, 3, Paper}}},
      {"FillRect leaves out its right and bottom edges and draws no outline",
       [](TCanvas& canvas) { canvas.FillRect(3, 4, 15, 12); },
       {{3, 4, Fill}, {14, 11, Fill}, {15, 11, Paper}, {14, 12, Paper}, {2, 4, Paper}}},
      {"Boxes given right to left and bottom to top mean the same box",
       [](TCanvas& canvas) { canvas.Rectangle(15, 12, 3, 4); },
       {{3, 4, Ink}, {14, 11, Ink}, {4, 5, Fill}, {15, 11, Paper}}},
      {"Ellipse leaves out its right and bottom edges",
       [](TCanvas& canvas) { canvas.Ellipse(10, 10, 40, 40); },
       {{10, 24, Ink},
        {39, 24, Ink},
        {24, 10, Ink},
        {24, 39, Ink},
        {9, 24, Paper},
        {40, 24, Paper},
        {24, 40, Paper},
        {24, 24, Fill},
        {11, 24, Fill},
        {11, 11, Paper}}},
      {"A 1-pixel line paints its start pixel and not its end pixel",
       [](TCanvas& canvas) {
         // Covers columns 2 to 29, that is 28 pixels, the difference between the two x values.
         Line(canvas, {{2, 2}, {30, 2}});
       },
       {{2, 2, Ink}, {29, 2, Ink}, {30, 2, Paper}, {1, 2, Paper}}},
      {"The same line drawn backwards leaves out the other end",
       [](TCanvas& canvas) {
         Line(canvas, {{30, 2}, {2, 2}});
       },
       {{30, 2, Ink}, {3, 2, Ink}, {2, 2, Paper}}},
      {"A vertical 1-pixel line leaves out its end pixel",
       [](TCanvas& canvas) {
         Line(canvas, {{2, 5}, {2, 30}});
       },
       {{2, 5, Ink}, {2, 29, Ink}, {2, 30, Paper}}},
      {"In a chain the corner is painted by the next segment, the last end by none",
       [](TCanvas& canvas) {
         // The first segment leaves out (35, 35) as its end, and the second paints it as its
         // start. The second ends at (35, 10), which nothing paints, so the last inked pixel is
         // (35, 11).
         Line(canvas, {{10, 35}, {35, 35}, {35, 10}});
       },
       {{10, 35, Ink},
        {34, 35, Ink},
        {35, 35, Ink},
        {35, 11, Ink},
        {35, 10, Paper},
        {36, 35, Paper}}},
      {"A slanted line rounds to the nearest pixel and leaves out its end",
       [](TCanvas& canvas) {
         // The line falls 10 rows over 25 columns, or 0.4 per column. At x = 6 it is at 5.4 and
         // takes row 5, at x = 7 it is at 5.8 and takes row 6, and at x = 29 it is at 14.6 and
         // takes row 15.
         Line(canvas, {{5, 5}, {30, 15}});
       },
       {{5, 5, Ink}, {6, 5, Ink}, {7, 6, Ink}, {7, 5, Paper}, {29, 15, Ink}, {30, 15, Paper}}},
      {"A slanted line halfway between two rows takes the upper one, either way round",
       [](TCanvas& canvas) {
         Line(canvas, {{0, 10}, {4, 11}});  // halfway at x = 2
         // At x = 2 this line is at 20.5. Rounding that depended on the direction of travel would
         // take row 21 here but row 10 for the line above, so the tie must go to the upper row
         // both ways.
         Line(canvas, {{4, 21}, {0, 20}});
       },
       {{2, 10, Ink}, {2, 11, Paper}, {2, 20, Ink}, {2, 21, Paper}}},
      {"A steep line halfway between two columns takes the left one, either way round",
       [](TCanvas& canvas) {
         Line(canvas, {{10, 0}, {11, 4}});  // halfway at y = 2
         // Drawn upwards, and halfway at x = 20.5 on row 2: the tie goes to column 20, just as the
         // downward line takes column 10.
         Line(canvas, {{21, 4}, {20, 0}});
       },
       {{10, 2, Ink}, {11, 2, Paper}, {20, 2, Ink}, {21, 2, Paper}}},
      {"A zero-length line draws nothing, with any pen",
       [](TCanvas& canvas) {
         Line(canvas, {{20, 20}, {20, 20}});
         // The wide pen is tried as well because its round ends would by themselves make a dot 6
         // pixels across.
         canvas.SetPenWidth(6);
         Line(canvas, {{30, 30}, {30, 30}});
       },
       {{20, 20, Paper}, {30, 30, Paper}}},
      {"A 6-pixel pen reaches 3 pixels past each end, rounded, half a pixel up and left",
       [](TCanvas& canvas) {
         // The pen covers rows 12 to 17, three on each side of the edge between rows 14 and 15.
         // The middle rows run from column 5 to 34, that is from 8 - 3 up to but not including 32
         // + 3. Rows 13 and 16 are one pixel shorter at each end, and rows 12 and 17 two pixels
         // shorter.
         canvas.SetPenWidth(6);
         Line(canvas, {{8, 15}, {32, 15}});
       },
       {{20, 12, Ink},
        {20, 17, Ink},
        {20, 11, Paper},
        {20, 18, Paper},
        {5, 14, Ink},
        {5, 15, Ink},
        {4, 14, Paper},
        {34, 14, Ink},
        {35, 14, Paper},
        {6, 13, Ink},
        {5, 13, Paper},
        {33, 16, Ink},
        {34, 16, Paper},
        {7, 12, Ink},
        {6, 12, Paper},
        {32, 17, Ink},
        {33, 17, Paper}}},
      {"A vertical 6-pixel pen is the same shape turned",
       [](TCanvas& canvas) {
         // The line is drawn from the bottom up, yet it covers rows 5 to 34 just as the level one
         // covers columns 5 to 34. With a wide pen neither end is left out, so the direction does
         // not show.
         canvas.SetPenWidth(6);
         Line(canvas, {{15, 32}, {15, 8}});
       },
       {{12, 20, Ink},
        {17, 20, Ink},
        {11, 20, Paper},
        {18, 20, Paper},
        {14, 5, Ink},
        {14, 4, Paper},
        {15, 34, Ink},
        {15, 35, Paper},
        {12, 7, Ink},
        {12, 6, Paper}}},
      {"A 2-pixel pen covers two rows and one pixel more at each end",
       [](TCanvas& canvas) {
         // Covers rows 14 and 15 and columns 7 to 32: one pixel before 8, and up to but not
         // including 32 + 1.
         canvas.SetPenWidth(2);
         Line(canvas, {{8, 15}, {32, 15}});
       },
       {{7, 14, Ink},
        {7, 15, Ink},
        {32, 14, Ink},
        {32, 15, Ink},
        {6, 14, Paper},
        {33, 15, Paper},
        {20, 13, Paper},
        {20, 16, Paper}}},
      {"A pie runs counter-clockwise on the screen from its start ray to its end ray",
       [](TCanvas& canvas) { canvas.Pie(0, 0, 50, 50, 50, 25, 25, 0); },  // right to top
       {{40, 10, Fill}, {10, 10, Paper}, {10, 40, Paper}, {40, 40, Paper}}},
      {"A pie with its rays swapped is the rest of the ellipse",
       [](TCanvas& canvas) { canvas.Pie(0, 0, 50, 50, 25, 0, 50, 25); },
       {{40, 10, Paper}, {10, 10, Fill}, {10, 40, Fill}, {40, 40, Fill}}},
      {"A pie's radii join the ends of its arc to the centre",
       [](TCanvas& canvas) { canvas.Pie(0, 0, 50, 50, 50, 25, 25, 0); },
       {{25, 25, Ink}, {35, 25, Ink}, {25, 15, Ink}, {35, 24, Fill}, {26, 15, Fill}}},
      {"A polygon closes itself and includes every corner",
       [](TCanvas& canvas) {
         // Unlike Rectangle, the polygon keeps its far side. Columns 23 to 27 and rows 0 to 10 are
         // covered, both ends included, and only column 28 and row 11 are paper.
         Shape(canvas, {{23, 0}, {23, 10}, {27, 10}, {27, 0}});
       },
       {{23, 0, Ink},
        {23, 10, Ink},
        {27, 10, Ink},
        {27, 0, Ink},
        {25, 0, Ink},
        {25, 10, Ink},
        {25, 5, Fill},
        {26, 9, Fill},
        {28, 5, Paper},
        {22, 5, Paper},
        {25, 11, Paper}}},
      {"A self-crossing polygon fills alternately",
       [](TCanvas& canvas) {
         // A five-pointed star: its middle crosses two edges on every row and stays empty.
         Shape(canvas, {{25, 2}, {38, 44}, {4, 17}, {46, 17}, {12, 44}});
       },
       {{25, 10, Fill}, {25, 27, Paper}, {8, 18, Fill}}},
  };
}

TEST(CanvasRules, PixelsAtTheEdgesOfEveryShape) {
  for (const TRuleCase& ruleCase : RuleCases()) {
    SCOPED_TRACE(ruleCase.rule);
    // A new bitmap for each case keeps a pen width set by one rule from reaching the next.
    TBitmap bitmap(50, 50);
    TCanvas& canvas = bitmap.Canvas();
    canvas.SetBrushColor(Paper);
    canvas.FillRect(0, 0, 50, 50);
    // The brush was needed in the paper colour for the fill above, so it is changed only
    // afterwards.
    canvas.SetBrushColor(Fill);
    Pen(canvas, 1, Ink);
    ruleCase.draw(canvas);
    for (const TProbe& probe : ruleCase.probes)
      EXPECT_EQ(bitmap.Pixel(probe.x, probe.y), probe.colour)
          << "at (" << probe.x << "," << probe.y << ")";
  }
}

TEST(CanvasRules, MoveToAndLineToUpdateThePenPosition) {
  TBitmap bitmap(10, 10);
  TCanvas& canvas = bitmap.Canvas();
  canvas.MoveTo(3, 4);
  EXPECT_EQ(canvas.PenPos().x, 3);
  EXPECT_EQ(canvas.PenPos().y, 4);
  // The position is not clipped: it holds the point asked for, even though (-7, 25) is off the 10
  // by 10 bitmap. A line going on from there would otherwise start in the wrong place.
  canvas.LineTo(-7, 25);
  EXPECT_EQ(canvas.PenPos().x, -7);
  EXPECT_EQ(canvas.PenPos().y, 25);
  const TPoint chain[] = {{1, 1}, {5, 1}, {5, 6}};
  // The pen ends at the chain's last point, although a 1-pixel line does not paint that pixel.
  canvas.Polyline(chain);
  EXPECT_EQ(canvas.PenPos().x, 5);
  EXPECT_EQ(canvas.PenPos().y, 6);
}

// Clipping must not change which pixels a shape covers: every shape drawn partly or wholly
// off a small bitmap gives exactly the window of the same shape drawn on a large one.
TEST(CanvasRules, ShapesCutByTheBitmapEdgesKeepTheirPixels) {
  struct TClipCase {
    const char* shape;
    std::function<void(TCanvas&, int)> draw;  // the int shifts every coordinate
  };
  const std::vector<TClipCase> cases = {
      {"rectangle over the corner",
       [](TCanvas& c, int d) { c.Rectangle(d - 5, d - 4, d + 6, d + 7); }},
      {"fill over the right edge",
       [](TCanvas& c, int d) { c.FillRect(d + 7, d + 2, d + 30, d + 5); }},
      {"ellipse around the bitmap",
       [](TCanvas& c, int d) { c.Ellipse(d - 12, d - 9, d + 21, d + 17); }},
      {"ellipse off the bitmap",
       [](TCanvas& c, int d) { c.Ellipse(d + 11, d - 20, d + 30, d - 2); }},
      {"pie over the corner",
       [](TCanvas& c, int d) {
         c.Pie(d - 20, d - 20, d + 16, d + 16, d + 16, d - 20, d - 20, d + 9);
       }},
      {"polygon with negative corners",
       [](TCanvas& c, int d) {
         // Three of the corners lie outside the small bitmap, on the left, above and past the
         // lower right; only (2, 9) is inside. The edges therefore enter and leave through
         // different sides.
         const TPoint corners[] = {
             {d - 8, d + 3}, {d + 6, d - 9}, {d + 14, d + 12}, {d + 2, d + 9}};
         c.Polygon(corners);
       }},
      {"slanted lines across",
       [](TCanvas& c, int d) {
         // Each of these points is off the small bitmap, so no segment starts or ends inside it. A
         // line restarted at the bitmap's edge instead of at its true start could round
         // differently and shift by a pixel.
         c.MoveTo(d - 9, d - 4);
         c.LineTo(d + 17, d + 8);
         c.LineTo(d + 3, d + 19);
         c.LineTo(d - 2, d - 15);
       }},
      {"lines along the edges",
       [](TCanvas& c, int d) {
         // These run along row 0 and column 9, the first row and the last column still inside,
         // where an edge test wrong by one would lose the line.
         c.MoveTo(d - 5, d);
         c.LineTo(d + 15, d);
         c.MoveTo(d + 9, d - 5);
         c.LineTo(d + 9, d + 15);
       }},
      {"wide pens across",
       [](TCanvas& c, int d) {
         // At y = 1 the 6-pixel pen covers rows -2 to 3, and at x = 8 it covers columns 5 to 10,
         // so the bitmap's edge cuts through the width of the pen as well as its length.
         c.SetPenWidth(6);
         c.MoveTo(d - 7, d + 1);
         c.LineTo(d + 20, d + 1);
         c.MoveTo(d + 8, d + 20);
         c.LineTo(d + 8, d - 7);
         c.SetPenWidth(4);
         c.MoveTo(d - 6, d + 12);
         c.LineTo(d + 13, d - 3);
       }},
      {"text over the corner", [](TCanvas& c, int d) { c.TextOut(d - 6, d - 3, "Wg"); }},
  };
  // The shapes reach from d - 20 to d + 30. On the large bitmap that is 5 to 55, well inside its
  // 60 pixels, so the shifted drawing is never cut. A new shape that reaches further needs a
  // larger shift or bitmap.
  constexpr int Shift = 25;
  for (const TClipCase& clipCase : cases) {
    SCOPED_TRACE(clipCase.shape);
    TBitmap small(10, 10);
    TBitmap large(60, 60);
    for (TBitmap* bitmap : {&small, &large}) {
      TCanvas& canvas = bitmap->Canvas();
      canvas.SetBrushColor(Paper);
      canvas.FillRect(0, 0, bitmap->Width(), bitmap->Height());
      canvas.SetBrushColor(Fill);
      Pen(canvas, 1, Ink);
      // The same function draws both times: unshifted on the small bitmap, where the edges cut it,
      // and moved by 25 each way on the large one.
      clipCase.draw(canvas, bitmap == &large ? Shift : 0);
    }
    TBitmap window(10, 10);
    // Takes the 10 by 10 block from (25, 25) of the large bitmap, the part that lies where the
    // whole small bitmap would be.
    window.Canvas().CopyRect(0, 0, 10, 10, large, Shift, Shift);
    EXPECT_EQ(DescribeDifferences(small, window), "");
  }
}

// ---------------------------------------------------------------------------------------------
// Pictures and block copies

// A 4x3 picture whose pixels all differ, except that (2,0) has the colour of the bottom-left
// pixel.
void MakePicture(TBitmap& picture) {
  // SetSize clears the bitmap first, so calling this again restores a picture that a test has
  // changed.
  picture.SetSize(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) picture.SetPixel(x, y, RGBColour(10 * x + 1, 10 * y + 1, 99));
  // Pixel (2, 0) would be (21, 1, 99) but becomes (1, 21, 99), the colour of (0, 2). It gives the
  // transparency test a second pixel of the key colour away from the corner.
  picture.SetPixel(2, 0, picture.Pixel(0, 2));
}

// Resizes and repaints, so a used bitmap starts over as plain paper. The canvas keeps the paper
// colour as its brush afterwards.
TBitmap& PaperBitmap(TBitmap& bitmap, int width, int height) {
  bitmap.SetSize(width, height);
  bitmap.Canvas().SetBrushColor(Paper);
  bitmap.Canvas().FillRect(0, 0, width, height);
  return bitmap;
}

TEST(CanvasPictures, DrawCopiesAtNaturalSizeClippedOnEverySide) {
  TBitmap picture;
  MakePicture(picture);
  TBitmap target;
  PaperBitmap(target, 5, 4);
  target.Canvas().Draw(-1, -1, picture);  // loses the top row and the left column
  target.Canvas().Draw(3, 2, picture);    // loses all but the top-left 2x2
  // With the corner at (-1, -1), target pixel (x, y) shows picture pixel (x + 1, y + 1), so
  // columns 0 to 2 and rows 0 to 1 are covered.
  EXPECT_EQ(target.Pixel(0, 0), picture.Pixel(1, 1));
  EXPECT_EQ(target.Pixel(2, 1), picture.Pixel(3, 2));
  EXPECT_EQ(target.Pixel(1, 0), picture.Pixel(2, 1));
  EXPECT_EQ(target.Pixel(3, 2), picture.Pixel(0, 0));
  EXPECT_EQ(target.Pixel(4, 3), picture.Pixel(1, 1));
  // These two lie just below and well to the right of what the first copy covers, and outside the
  // second one.
  EXPECT_EQ(target.Pixel(0, 2), Paper);
  EXPECT_EQ(target.Pixel(4, 0), Paper);
  target.Canvas().Draw(10, 10, picture);  // wholly outside: nothing, no crash
  target.Canvas().Draw(-10, -10, picture);
}

TEST(CanvasPictures, BottomLeftKeyLeavesOutEveryPixelOfThatColour) {
  TBitmap picture;
  MakePicture(picture);
  TBitmap target;
  PaperBitmap(target, 6, 5);
  target.Canvas().Draw(1, 1, picture, TTransparency::BottomLeftKey);
  // The target corner is (1, 1), so the picture's key pixel (0, 2) would land on (1, 3) and its
  // twin (2, 0) on (3, 1).
  EXPECT_EQ(target.Pixel(1, 3), Paper);  // the bottom-left pixel itself
  EXPECT_EQ(target.Pixel(3, 1), Paper);  // a pixel of the same colour elsewhere
  EXPECT_EQ(target.Pixel(2, 1), picture.Pixel(1, 0));
  EXPECT_EQ(target.Pixel(4, 1), picture.Pixel(3, 0));
  EXPECT_EQ(target.Pixel(2, 3), picture.Pixel(1, 2));
  // Clipped on the left: the key is still the picture's own bottom-left pixel.
  PaperBitmap(target, 6, 5);
  // The column with the key pixel is cut off here. If the key came from the visible part it would
  // be the colour of (1, 2), and the pixel checked at (0, 2) would be missing.
  target.Canvas().Draw(-1, 0, picture, TTransparency::BottomLeftKey);
  EXPECT_EQ(target.Pixel(1, 0), Paper);
  EXPECT_EQ(target.Pixel(0, 2), picture.Pixel(1, 2));
}

TEST(CanvasPictures, CopyRectIsClippedOnBothSides) {
  TBitmap picture;
  MakePicture(picture);
  TBitmap target;
  PaperBitmap(target, 5, 5);
  // Source rectangle from (-1,1), 4x4: only (0..2, 1..2) of the picture exists.
  target.Canvas().CopyRect(3, 0, 4, 4, picture, -1, 1);
  EXPECT_EQ(target.Pixel(3, 0), Paper);  // from source x = -1
  // Target pixel (x, y) takes source pixel (x - 4, y + 1), so only column 4, rows 0 and 1, gets
  // anything: column 3 has no source and column 5 is off the target.
  EXPECT_EQ(target.Pixel(4, 0), picture.Pixel(0, 1));
  EXPECT_EQ(target.Pixel(4, 1), picture.Pixel(0, 2));
  EXPECT_EQ(target.Pixel(4, 2), Paper);                 // from source y = 3
  target.Canvas().CopyRect(0, 0, 0, 3, picture, 0, 0);  // empty: nothing
  // A negative width counts as empty. It is not turned round, as the corners of a box drawn with
  // Rectangle are.
  target.Canvas().CopyRect(0, 0, -2, 3, picture, 0, 0);
}

// Corners at the far ends of int: nothing of the source exists there, so nothing is copied
// (the clipping arithmetic must not overflow into a large copy).
TEST(CanvasPictures, CopyRectFromFarOutsideCopiesNothing) {
  TBitmap picture;
  MakePicture(picture);
  TBitmap target;
  PaperBitmap(target, 5, 5);
  TBitmap before;
  // Kept so that the comparison at the end covers every pixel of the target and not just a few
  // probes.
  before.Assign(target);
  constexpr int Low = std::numeric_limits<int>::min();
  constexpr int High = std::numeric_limits<int>::max();
  // Cutting off the missing part on the left would mean moving right by -Low, which is 2147483648,
  // one more than an int can hold.
  target.Canvas().CopyRect(2, 1, 24, 3, picture, Low, 0);
  // The target block ends at Low + High = -1, just left of column 0. The next call does the same
  // with the rows, for target and source alike.
  target.Canvas().CopyRect(Low, 1, High, 3, picture, 0, 0);
  target.Canvas().CopyRect(1, Low, 3, High, picture, 0, Low);
  // Here the far side of the source block is High + High, which does not fit an int either.
  target.Canvas().CopyRect(0, 0, High, High, picture, High, High);
  EXPECT_EQ(DescribeDifferences(target, before), "");
}

TEST(CanvasPictures, CopyRectWithinOneBitmapMovesOverlappingBlocks) {
  TBitmap bitmap;
  MakePicture(bitmap);
  TBitmap original;
  original.Assign(bitmap);
  // Source and target share the pixels from (1, 1) to (2, 1). Copied from the top row down, row 1
  // would be overwritten before it was read for row 2, so the result must be as if the source had
  // been read first.
  bitmap.Canvas().CopyRect(1, 1, 3, 2, bitmap, 0, 0);  // down and right by one
  for (int y = 1; y < 3; ++y)
    for (int x = 1; x < 4; ++x) EXPECT_EQ(bitmap.Pixel(x, y), original.Pixel(x - 1, y - 1));
  // The first copy has changed the picture, so it is rebuilt to match `original` again before the
  // move the other way, which needs the opposite row order.
  MakePicture(bitmap);
  bitmap.Canvas().CopyRect(0, 0, 3, 2, bitmap, 1, 1);  // up and left by one
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(bitmap.Pixel(x, y), original.Pixel(x + 1, y + 1));
}

// ---------------------------------------------------------------------------------------------
// Text

TEST(CanvasText, ExtentIsTheAdvanceAndHeightOfTheDefaultFace) {
  TBitmap bitmap(10, 10);
  TCanvas& canvas = bitmap.Canvas();
  const QFontMetrics metrics(DefaultFont());
  // Pins the default size, because the expected extents below come from the same font and would
  // follow a change of size without failing.
  EXPECT_EQ(DefaultFont().pixelSize(), 11);
  // The third text starts with a two-byte UTF-8 character, so measuring byte by byte would give
  // too wide a result. The empty text has no width but still the full line height.
  for (const char* text : {"Motor", "Relay 3", "\xC3\x85pen", ""}) {
    SCOPED_TRACE(text);
    const TSize size = canvas.TextExtent(text);
    EXPECT_EQ(size.cx, metrics.horizontalAdvance(QString::fromUtf8(text)));
    EXPECT_EQ(size.cy, metrics.height());
  }
  EXPECT_GT(canvas.TextExtent("Motor").cx, canvas.TextExtent("M").cx);
}

TEST(CanvasText, TextOutFillsItsCellWithTheBrushAndWritesBlack) {
  TBitmap bitmap;
  PaperBitmap(bitmap, 80, 30);
  TCanvas& canvas = bitmap.Canvas();
  canvas.SetBrushColor(clSilver);
  canvas.TextOut(5, 6, "Hjul");
  const TSize size = canvas.TextExtent("Hjul");
  // The cell is a box that leaves out its far edges: its first and last pixels have the brush
  // colour, and the pixels just left, right and below are still paper.
  EXPECT_EQ(bitmap.Pixel(5, 6), clSilver);
  EXPECT_EQ(bitmap.Pixel(5 + size.cx - 1, 6 + size.cy - 1), clSilver);
  EXPECT_EQ(bitmap.Pixel(4, 6), Paper);
  EXPECT_EQ(bitmap.Pixel(5 + size.cx, 6), Paper);
  EXPECT_EQ(bitmap.Pixel(5, 6 + size.cy), Paper);
  // The glyphs are smoothed: count the nearly black pixels of their stems.
  int dark = 0;
  for (int y = 6; y < 6 + size.cy; ++y) {
    for (int x = 5; x < 5 + size.cx; ++x) {
      const TColor pixel = bitmap.Pixel(x, y);
      // A pixel counts only when red, green and blue are all below 64, which neither the silver
      // brush nor the paper colour meets.
      dark += RedOf(pixel) < 64 && GreenOf(pixel) < 64 && BlueOf(pixel) < 64 ? 1 : 0;
    }
  }
  EXPECT_GT(dark, 10);
}

// Draws one word on two brush colours, then does it all again on a second bitmap. A cell reused
// from an earlier call must look like a new one and must not bring along the background of the
// other colour.
TEST(CanvasText, CellsAreKeptPerTextAndBrushColour) {
  TBitmap first;
  TBitmap again;
  for (TBitmap* bitmap : {&first, &again}) {
    PaperBitmap(*bitmap, 60, 40);
    TCanvas& canvas = bitmap->Canvas();
    canvas.SetBrushColor(clWhite);
    canvas.TextOut(0, 0, "Motor");
    canvas.SetBrushColor(clYellow);
    canvas.TextOut(0, 20, "Motor");
  }
  EXPECT_EQ(DescribeDifferences(first, again), "");
  EXPECT_EQ(first.Pixel(0, 0), clWhite);
  EXPECT_EQ(first.Pixel(0, 20), clYellow);
}

// ---------------------------------------------------------------------------------------------
// Scale: the same calls on a bitmap of scale 2, checked against the rule written in Canvas.h.
// Probes are in the bitmap's own pixels; a diagram pixel (x, y) is the block (2x..2x+1,
// 2y..2y+1).

TEST(CanvasScale, PixelsAtTheEdgesOfEveryShapeAtScaleTwo) {
  // A diagram pixel range doubles with both ends: columns 3 to 14 become 6 to 29 and rows 4 to 11
  // become 8 to 23. The probes check both pixels of a block where it matters, such as rows 50 and
  // 51 for the pie's radius on diagram row 25.
  const std::vector<TRuleCase> cases = {
      {"A box covers the blocks of its pixels, its outline one block thick",
       [](TCanvas& canvas) { canvas.Rectangle(3, 4, 15, 12); },
       {{6, 8, Ink},
        {7, 9, Ink},
        {29, 23, Ink},
        {28, 22, Ink},
        {8, 10, Fill},
        {27, 21, Fill},
        {30, 16, Paper},
        {16, 24, Paper},
        {5, 16, Paper},
        {16, 7, Paper}}},
      {"FillRect covers the blocks of its pixels",
       [](TCanvas& canvas) { canvas.FillRect(3, 4, 15, 12); },
       {{6, 8, Fill}, {29, 23, Fill}, {30, 23, Paper}, {29, 24, Paper}, {5, 8, Paper}}},
      {"A 1-pixel line covers the blocks of its pixels, the end block left out",
       [](TCanvas& canvas) {
         Line(canvas, {{2, 2}, {30, 2}});
         // Drawn from right to left, it covers diagram columns 40 down to 13. In the bitmap that
         // is 26 to 81, with the block of column 12, at 24 and 25, left as paper.
         Line(canvas, {{40, 30}, {12, 30}});
         Line(canvas, {{2, 5}, {2, 30}});
       },
       {{4, 4, Ink},
        {5, 5, Ink},
        {59, 5, Ink},
        {60, 4, Paper},
        {3, 4, Paper},
        {30, 3, Paper},
        {30, 6, Paper},
        {81, 61, Ink},
        {26, 60, Ink},
        {25, 60, Paper},
        {82, 60, Paper},
        {4, 10, Ink},
        {5, 59, Ink},
        {4, 60, Paper}}},
      {"A 6-pixel pen is 12 pixels wide: the band of its blocks, rounded finer at the ends",
       [](TCanvas& canvas) {
         // The band is rows 24 to 35 and columns 10 to 69, exactly twice the scale-1 shape. Only
         // the rounding is finer: row 25 starts at column 12, where a doubled copy of scale-1 row
         // 12, starting at 7, would start at 14.
         canvas.SetPenWidth(6);
         Line(canvas, {{8, 15}, {32, 15}});
       },
       {{40, 24, Ink},
        {40, 35, Ink},
        {40, 23, Paper},
        {40, 36, Paper},
        {10, 29, Ink},
        {10, 30, Ink},
        {9, 30, Paper},
        {69, 29, Ink},
        {70, 30, Paper},
        {10, 24, Paper},
        {69, 35, Paper},
        {12, 25, Ink},  // the enlarged scale-1 end starts at x 14 on this row
        {11, 25, Paper}}},
      {"A pie runs counter-clockwise; its radii cover the blocks of the scale-1 radii",
       [](TCanvas& canvas) { canvas.Pie(0, 0, 50, 50, 50, 25, 25, 0); },
       {{80, 20, Fill},
        {20, 20, Paper},
        {20, 80, Paper},
        {80, 80, Paper},
        {50, 50, Ink},
        {70, 50, Ink},
        {70, 51, Ink},
        {70, 49, Fill},
        {70, 52, Paper},
        {50, 30, Ink},
        {51, 30, Ink},
        {52, 30, Fill},
        {49, 30, Paper}}},
      {"An ellipse's outline is one block thick inside its box",
       [](TCanvas& canvas) { canvas.Ellipse(10, 10, 40, 40); },
       {{20, 49, Ink},
        {21, 49, Ink},
        {22, 49, Fill},
        {79, 49, Ink},
        {78, 49, Ink},
        {77, 49, Fill},
        {49, 20, Ink},
        {49, 21, Ink},
        {49, 79, Ink},
        {19, 49, Paper},
        {80, 49, Paper},
        {49, 80, Paper},
        {49, 49, Fill},
        {22, 22, Paper}}},
      {"A polygon includes the blocks of its corners",
       [](TCanvas& canvas) {
         // The far corners bring in their whole blocks: column 27 becomes 54 and 55, row 10
         // becomes 20 and 21, so the shape spans columns 46 to 55 and rows 0 to 21.
         Shape(canvas, {{23, 0}, {23, 10}, {27, 10}, {27, 0}});
       },
       {{46, 0, Ink},
        {47, 21, Ink},
        {55, 21, Ink},
        {54, 0, Ink},
        {50, 1, Ink},
        {50, 21, Ink},
        {50, 10, Fill},
        {53, 19, Fill},
        {56, 10, Paper},
        {45, 10, Paper},
        {50, 22, Paper}}},
  };
  for (const TRuleCase& ruleCase : cases) {
    SCOPED_TRACE(ruleCase.rule);
    TBitmap bitmap(50, 50);
    bitmap.SetScale(2);
    // Stops the test here if the scale had no effect, since the probes would then be read at the
    // wrong places.
    ASSERT_EQ(bitmap.Width(), 100);
    TCanvas& canvas = bitmap.Canvas();
    canvas.SetBrushColor(Paper);
    // Drawing calls stay in diagram units, so 50 by 50 fills the whole 100 by 100 bitmap.
    canvas.FillRect(0, 0, 50, 50);
    canvas.SetBrushColor(Fill);
    Pen(canvas, 1, Ink);
    ruleCase.draw(canvas);
    for (const TProbe& probe : ruleCase.probes)
      EXPECT_EQ(bitmap.Pixel(probe.x, probe.y), probe.colour)
          << "at (" << probe.x << "," << probe.y << ")";
  }
}

// A copy of `bitmap` with each pixel repeated `factor` times in both directions.
void Enlarge(const TBitmap& bitmap, int factor, TBitmap& into) {
  // Each target pixel divides its position by the factor and drops the remainder: with factor 2,
  // columns 6 and 7 both take source column 3.
  into.SetSize(bitmap.Width() * factor, bitmap.Height() * factor);
  for (int y = 0; y < into.Height(); ++y)
    for (int x = 0; x < into.Width(); ++x)
      into.SetPixel(x, y, bitmap.Pixel(x / factor, y / factor));
}

// Walks the size of `a` only, so both bitmaps should have the same size; a pixel outside `b` would
// read as black.
int CountDifferences(const TBitmap& a, const TBitmap& b) {
  int count = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) count += a.Pixel(x, y) != b.Pixel(x, y) ? 1 : 0;
  return count;
}

// Slanted lines, ellipses and round ends are traced at the finer grid: close to the enlarged
// scale-1 drawing, yet not equal to it.
TEST(CanvasScale, CurvesAndSlantsAreTracedAtTheFinerGrid) {
  const std::vector<std::pair<const char*, std::function<void(TCanvas&)>>> drawings = {
      {"slanted line",
       [](TCanvas& canvas) {
         Line(canvas, {{5, 5}, {44, 20}});
       }},
      {"ellipse", [](TCanvas& canvas) { canvas.Ellipse(3, 4, 45, 30); }},
      {"wide slanted line",
       [](TCanvas& canvas) {
         canvas.SetPenWidth(4);
         Line(canvas, {{10, 10}, {40, 30}});
       }},
  };
  for (const auto& [name, draw] : drawings) {
    SCOPED_TRACE(name);
    TBitmap plain(50, 40);
    TBitmap fine(50, 40);
    // Scaling 50 by 40 gives 100 by 80, the same size as the enlarged plain drawing it is compared
    // with.
    fine.SetScale(2);
    for (TBitmap* bitmap : {&plain, &fine}) {
      TCanvas& canvas = bitmap->Canvas();
      canvas.SetBrushColor(Paper);
      canvas.FillRect(0, 0, 50, 40);
      canvas.SetBrushColor(Fill);
      Pen(canvas, 1, Ink);
      draw(canvas);
    }
    TBitmap enlarged;
    Enlarge(plain, 2, enlarged);
    // Counts the outline pixels of the enlarged drawing. They set the allowance, because the two
    // drawings should differ only along the edges of their strokes.
    int inked = 0;
    for (int y = 0; y < enlarged.Height(); ++y)
      for (int x = 0; x < enlarged.Width(); ++x) inked += enlarged.Pixel(x, y) == Ink ? 1 : 0;
    const int differences = CountDifferences(fine, enlarged);
    // No difference at all would mean the scale-1 pixels had merely been doubled; as many as there
    // are inked pixels would mean the shape had moved or changed.
    EXPECT_GT(differences, 0);
    EXPECT_LT(differences, inked);
  }
}

TEST(CanvasScale, PicturesAndCopiesLandOnTheScaledPlace) {
  TBitmap picture(2, 2);
  // The picture has the same scale as its target, so its 2 by 2 diagram pixels are 4 by 4 real
  // ones.
  picture.SetScale(2);
  picture.Canvas().SetBrushColor(clRed);
  picture.Canvas().FillRect(0, 0, 2, 2);
  TBitmap bitmap(10, 10);
  bitmap.SetScale(2);
  TCanvas& canvas = bitmap.Canvas();
  canvas.SetBrushColor(Paper);
  canvas.FillRect(0, 0, 10, 10);
  canvas.Draw(3, 1, picture);
  // Position (3, 1) becomes (6, 2), and the 4 by 4 picture ends at (9, 5). The two probes after
  // these lie one pixel outside.
  EXPECT_EQ(bitmap.Pixel(6, 2), clRed);
  EXPECT_EQ(bitmap.Pixel(9, 5), clRed);
  EXPECT_EQ(bitmap.Pixel(10, 5), Paper);
  EXPECT_EQ(bitmap.Pixel(5, 2), Paper);
  // Diagram (3, 1)-(5, 3) copied to (0, 6).
  canvas.CopyRect(0, 6, 2, 2, bitmap, 3, 1);
  // Position and size are scaled for both sides of the copy: the target starts at (0, 12) and ends
  // at (3, 15).
  EXPECT_EQ(bitmap.Pixel(0, 12), clRed);
  EXPECT_EQ(bitmap.Pixel(3, 15), clRed);
  EXPECT_EQ(bitmap.Pixel(4, 12), Paper);
}

// A caption at scale 2 is set at twice the pixel size: a pixel-doubled copy would have every
// aligned 2 x 2 block of one colour.
TEST(CanvasScale, TextIsSetAtTheScaledSizeNotEnlarged) {
  TBitmap plain(60, 20);
  TBitmap fine(60, 20);
  fine.SetScale(2);
  fine.Canvas().SetBrushColor(Paper);
  fine.Canvas().FillRect(0, 0, 60, 20);
  plain.Canvas().SetBrushColor(clWhite);
  fine.Canvas().SetBrushColor(clWhite);
  const TSize plainCell = plain.Canvas().TextExtent("Relay 1");
  const TSize fineCell = fine.Canvas().TextExtent("Relay 1");
  // Extents come in the bitmap's own pixels, not in diagram units. The width is only about double
  // because glyph widths are fitted anew at each font size, so a few pixels are allowed.
  EXPECT_NEAR(fineCell.cx, 2 * plainCell.cx, 3);
  EXPECT_NEAR(fineCell.cy, 2 * plainCell.cy, 3);
  QFont doubled = DefaultFont();
  doubled.setPixelSize(DefaultFont().pixelSize() * 2);
  // The height can be checked exactly, against a font that really is twice the pixel size.
  EXPECT_EQ(fineCell.cy, QFontMetrics(doubled).height());

  fine.Canvas().TextOut(3, 2, "Relay 1");
  EXPECT_EQ(fine.Pixel(6, 4), clWhite);
  EXPECT_EQ(fine.Pixel(5, 4), Paper);
  int mixedBlocks = 0;
  int dark = 0;
  // Starts at (6, 4), the scaled place of (3, 2), and moves by 2, so each step looks at one whole
  // diagram pixel. The + 1 in the conditions leaves out a half block at the far edges.
  for (int y = 4; y + 1 < 4 + fineCell.cy; y += 2) {
    for (int x = 6; x + 1 < 6 + fineCell.cx; x += 2) {
      const TColor corner = fine.Pixel(x, y);
      mixedBlocks += (fine.Pixel(x + 1, y) != corner || fine.Pixel(x, y + 1) != corner ||
                      fine.Pixel(x + 1, y + 1) != corner)
                         ? 1
                         : 0;
      dark += RedOf(corner) < 64 ? 1 : 0;
    }
  }
  // Shows that there is dark text in the cell at all, so that the count of mixed blocks is about
  // glyphs. That count would be 0 for a pixel-doubled caption.
  EXPECT_GT(dark, 10);
  EXPECT_GT(mixedBlocks, 20);
}

TEST(CanvasScale, BackAtScaleOneEveryCallDrawsAsBefore) {
  // Paints the whole paper and sets brush and pen itself, because it runs twice on one bitmap and
  // ends with a pen width of 4 that the second run must not inherit.
  const auto draw = [](TBitmap& bitmap) {
    TCanvas& canvas = bitmap.Canvas();
    canvas.SetBrushColor(Paper);
    canvas.FillRect(0, 0, 50, 50);
    canvas.SetBrushColor(Fill);
    Pen(canvas, 1, Ink);
    canvas.Pie(0, 0, 50, 50, 50, 20, 10, 0);
    canvas.Ellipse(10, 10, 40, 40);
    canvas.TextOut(2, 30, "Motor");
    canvas.SetPenWidth(4);
    Line(canvas, {{3, 45}, {47, 38}});
  };
  TBitmap never(50, 50);
  draw(never);
  TBitmap returned(50, 50);
  returned.SetScale(2);
  // This drawing is not checked. It makes the canvas work at scale 2 first, so that a width, font
  // or text cell left over from that scale would show in the comparison after going back to 1.
  draw(returned);
  returned.SetScale(1);
  ASSERT_EQ(returned.Width(), 50);
  draw(returned);
  EXPECT_EQ(DescribeDifferences(returned, never), "");
}

}  // namespace
