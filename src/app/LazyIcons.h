#pragma once

#include <QProxyStyle>

// The application's style, with its standard icons (the menu bar's overflow arrow, a dock's
// title buttons, a message box's symbol) fetched from the style when first drawn rather than
// when a control is made. Fetching one reads a picture, and the first picture read that way
// loads every image format plugin (and the libraries behind them) to ask which one knows it:
// work that a window would otherwise do before it shows, for icons most windows never draw.
// Everything else is the base style's.
class TLazyIconStyle : public QProxyStyle {
 public:
  // The base style by name, as QStyleFactory knows it (the application's own by default).
  explicit TLazyIconStyle(const QString& baseStyleName);
  // The given base style, which this style then owns.
  explicit TLazyIconStyle(QStyle* baseStyle);

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};
