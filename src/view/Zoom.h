#pragma once

#include <QRect>
#include <QSize>

// The arithmetic of showing the diagram at a zoom: widget points to model pixels and back,
// the zoom steps of the menu, fitting into a viewport, and the scale at which the model
// should render its picture.
namespace Zoom {

constexpr double Minimum = 0.25;
constexpr double Maximum = 4.0;
constexpr double Actual = 1.0;

// The steps that Zoom in and Zoom out go through.
constexpr double Steps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0, 4.0};

// The largest render scale the model offers.
constexpr int MaximumRenderScale = 4;

// A zoom brought into Minimum..Maximum; anything that is not a number becomes Actual.
double Clamped(double zoom);

// The next step above (below) the zoom; the zoom itself at the end of the steps.
double In(double zoom);
double Out(double zoom);

// The model pixel under a widget coordinate: floor(coordinate / zoom), so that every widget
// point within a model pixel's square maps to that pixel.
int ToModel(double widgetCoordinate, double zoom);
// The widget size that shows a model size at a zoom (the model's right and bottom edges
// rounded up to whole widget pixels).
QSize ToWidget(QSize modelSize, double zoom);
// A model rectangle in widget coordinates, exactly (no rounding).
QRectF ToWidget(const QRectF& modelRect, double zoom);
// A model rectangle as whole widget pixels: each edge at the model edge times the zoom,
// rounded to the nearest pixel, so neighbouring rectangles stay neighbours.
QRect ToWidgetPixels(const QRect& modelRect, double zoom);

// The largest zoom at which the model fits the viewport, within Minimum..Maximum.
double ToFit(QSize viewport, QSize modelSize);

// The render scale to ask of the model for a zoom on a screen of a device pixel ratio: the
// next whole factor at or above zoom * ratio, 1 to MaximumRenderScale.
int RenderScaleFor(double zoom, double devicePixelRatio);

}  // namespace Zoom
