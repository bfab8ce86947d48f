// The zoom arithmetic: pointer mapping, steps, fitting and the render scale asked of the model.
#include "view/Zoom.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/SelectorZones.h"

namespace {

// The first and the last widget pixel whose top-left corner lies in model pixel m's square.
int FirstWidgetPixel(int m, double zoom) { return static_cast<int>(std::ceil(m * zoom)); }
// The last pixel is the one just before the first of model pixel m + 1. At zoom 1.5, model pixel 0
// covers widget pixels 0 and 1, while model pixel 1 covers only widget pixel 2.
int LastWidgetPixel(int m, double zoom) { return static_cast<int>(std::ceil((m + 1) * zoom)) - 1; }

}  // namespace

// Every widget pixel of a zone's edge pixel maps back to it, and the pixels just outside map
// to its neighbours, so a zone keeps its exact bounds at every zoom.
TEST(ZoomTest, ZoneBoundsMapBackExactly) {
  // Besides the selector area, the list holds the first column and row, 0, and the last ones, 942
  // and 641, of the 943 by 642 diagram.
  int bounds[] = {selector::AreaLeft,
                  selector::AreaTop,
                  selector::AreaRight,
                  selector::AreaBottom,
                  0,
                  942,
                  641};
  std::vector<int> all(std::begin(bounds), std::end(bounds));
  for (const auto& zone : selector::UpperZones) {
    for (int bound : {zone.minX, zone.maxX, zone.minY, zone.maxY}) {
      // Open and OpenLow mark a side without a limit, so there is no edge pixel to check.
      if (bound != selector::Open && bound != selector::OpenLow) all.push_back(bound);
    }
  }
  for (const auto& zone : selector::LowerZones) {
    for (int bound : {zone.minX, zone.maxX, zone.minY, zone.maxY}) {
      if (bound != selector::Open && bound != selector::OpenLow) all.push_back(bound);
    }
  }
  // The zooms start at 1 because below it some model pixels have no widget pixel of their own. At
  // 0.5, pixel 1 would have first = 1 and last = 0.
  for (double zoom : {1.0, 1.25, 1.5, 2.0, 3.0}) {
    for (int m : all) {
      const int first = FirstWidgetPixel(m, zoom);
      const int last = LastWidgetPixel(m, zoom);
      EXPECT_EQ(Zoom::ToModel(first, zoom), m) << "zoom " << zoom << " pixel " << m;
      EXPECT_EQ(Zoom::ToModel(last, zoom), m) << "zoom " << zoom << " pixel " << m;
      // For m = 0 this asks for widget pixel -1, which must give -1, so the mapping has to round
      // down and not towards zero.
      EXPECT_EQ(Zoom::ToModel(first - 1, zoom), m - 1) << "zoom " << zoom << " pixel " << m;
      EXPECT_EQ(Zoom::ToModel(last + 1, zoom), m + 1) << "zoom " << zoom << " pixel " << m;
    }
  }
  // -0.5 / 1.5 is about -0.33. Cutting off the fraction would give 0 and make a point outside the
  // diagram hit its first pixel.
  EXPECT_EQ(Zoom::ToModel(-0.5, 1.5), -1);
}

TEST(ZoomTest, SizesAndRectangles) {
  EXPECT_EQ(Zoom::ToWidget(QSize(943, 642), 1.0), QSize(943, 642));
  EXPECT_EQ(Zoom::ToWidget(QSize(943, 642), 2.0), QSize(1886, 1284));
  // 943 * 1.5 = 1414.5 rounds up to 1415. The QRectF version below keeps its fraction, 67.5.
  EXPECT_EQ(Zoom::ToWidget(QSize(943, 642), 1.5), QSize(1415, 963));
  EXPECT_EQ(Zoom::ToWidget(QRectF(240, 496, 45, 126), 1.5), QRectF(360, 744, 67.5, 189));
  EXPECT_EQ(Zoom::ToWidgetPixels(QRect(240, 496, 45, 126), 1.0), QRect(240, 496, 45, 126));
  EXPECT_EQ(Zoom::ToWidgetPixels(QRect(240, 496, 45, 126), 2.0), QRect(480, 992, 90, 252));
  // Edges round on their own: 285 * 1.5 = 427.5 -> 428.
  EXPECT_EQ(Zoom::ToWidgetPixels(QRect(240, 496, 45, 126), 1.5), QRect(360, 744, 68, 189));
}

TEST(ZoomTest, StepsAndLimits) {
  struct TCase {
    double from, in, out;
  };
  // A zoom on a step moves to the neighbouring step, and one between steps moves to the nearest
  // step in that direction: 0.8 goes in to 1.0 and out to 0.75. At the limits 4.0 and 0.25 it
  // stays put.
  const TCase cases[] = {
      {1.0, 1.25, 0.75}, {1.5, 2.0, 1.25}, {0.8, 1.0, 0.75}, {4.0, 4.0, 3.0}, {0.25, 0.5, 0.25},
  };
  for (const TCase& c : cases) {
    EXPECT_DOUBLE_EQ(Zoom::In(c.from), c.in) << c.from;
    EXPECT_DOUBLE_EQ(Zoom::Out(c.from), c.out) << c.from;
  }
  EXPECT_DOUBLE_EQ(Zoom::Clamped(9.0), 4.0);
  EXPECT_DOUBLE_EQ(Zoom::Clamped(0.0), 0.25);
  // NaN fails every comparison, so a plain range check would let it through. It gives 1.0, and so
  // does infinity, which does not become the upper limit.
  EXPECT_DOUBLE_EQ(Zoom::Clamped(std::nan("")), 1.0);
  EXPECT_DOUBLE_EQ(Zoom::Clamped(INFINITY), 1.0);
}

TEST(ZoomTest, FitTakesTheTighterSide) {
  // The width ratio 800 / 943 = 0.848 is smaller than the height ratio 581 / 642 = 0.905, so the
  // width decides.
  EXPECT_DOUBLE_EQ(Zoom::ToFit(QSize(800, 581), QSize(943, 642)), 800.0 / 943);
  EXPECT_DOUBLE_EQ(Zoom::ToFit(QSize(1886, 642), QSize(943, 642)), 1.0);
  EXPECT_DOUBLE_EQ(Zoom::ToFit(QSize(10000, 10000), QSize(943, 642)), 4.0);
  // An empty viewport would give a factor of 0. The answer is 1.0 and not the lower limit.
  EXPECT_DOUBLE_EQ(Zoom::ToFit(QSize(0, 0), QSize(943, 642)), 1.0);
  // The fitted size never exceeds the viewport.
  for (int width : {640, 800, 801, 1023, 1280}) {
    const QSize viewport(width, 500);
    const QSize fitted = Zoom::ToWidget(QSize(943, 642), Zoom::ToFit(viewport, QSize(943, 642)));
    EXPECT_LE(fitted.width(), viewport.width()) << width;
    EXPECT_LE(fitted.height(), viewport.height()) << width;
  }
}

TEST(ZoomTest, RenderScaleIsTheNextWholeFactor) {
  struct TCase {
    double zoom, ratio;
    int scale;
  };
  // The scale is zoom times ratio, rounded up and held between 1 and 4: 1.25 * 1 gives 2, 1.5 * 2
  // gives 3, and 4 * 2 = 8 is cut to 4.
  const TCase cases[] = {
      {1.0, 1.0, 1}, {0.5, 1.0, 1}, {1.25, 1.0, 2}, {1.5, 1.0, 2}, {2.0, 1.0, 2},
      {1.0, 2.0, 2}, {1.0, 1.5, 2}, {1.5, 2.0, 3},  {2.0, 2.0, 4}, {4.0, 2.0, 4},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Zoom::RenderScaleFor(c.zoom, c.ratio), c.scale) << c.zoom << " x " << c.ratio;
  }
}
