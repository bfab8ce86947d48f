#include "app/LazyIcons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <memory>
#include <optional>
#include <utility>

namespace {

// The option an icon was asked with, kept for asking later: none, a plain one, or a dock
// widget's (whose title buttons ask with one).
struct TKeptOption {
  std::optional<QStyleOption> plain;
  std::optional<QStyleOptionDockWidget> dock;

  const QStyleOption* Get() const {
    if (dock) return &*dock;
    if (plain) return &*plain;
    return nullptr;
  }
};

// Asks the style for its icon at the first question about the icon's pictures, and answers
// from it from then on.
class TLazyStandardIcon : public QIconEngine {
 public:
  TLazyStandardIcon(const QStyle* style, QStyle::StandardPixmap icon, TKeptOption option,
                    const QWidget* widget)
      : style_(style), icon_(icon), option_(std::move(option)), widget_(widget) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
             QIcon::State state) override {
    Real().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Real().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return Real().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Real().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Real().availableSizes(mode, state);
  }
  bool isNull() override { return Real().isNull(); }
  QString key() const override { return QStringLiteral("TLazyStandardIcon"); }
  QIconEngine* clone() const override { return new TLazyStandardIcon(*this); }

 private:
  const QIcon& Real() {
    if (!real_) {
      // A widget gone since leaves the style to answer for no widget.
      real_ = style_ != nullptr ? style_->standardIcon(icon_, option_.Get(), widget_.data())
                                : QIcon();
    }
    return *real_;
  }

  QPointer<const QStyle> style_;
  QStyle::StandardPixmap icon_;
  TKeptOption option_;
  QPointer<const QWidget> widget_;
  std::optional<QIcon> real_;
};

}  // namespace

TLazyIconStyle::TLazyIconStyle(const QString& baseStyleName) : QProxyStyle(baseStyleName) {}

TLazyIconStyle::TLazyIconStyle(QStyle* baseStyle) : QProxyStyle(baseStyle) {}

QIcon TLazyIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                   const QWidget* widget) const {
  TKeptOption kept;
  if (const auto* dock = qstyleoption_cast<const QStyleOptionDockWidget*>(option)) {
    kept.dock = *dock;
  } else if (option != nullptr && option->type == QStyleOption::SO_Default) {
    kept.plain = *option;
  } else if (option != nullptr) {
    // An option of another kind would lose its own part in a copy: asked now.
    return QProxyStyle::standardIcon(icon, option, widget);
  }
  return QIcon(new TLazyStandardIcon(baseStyle(), icon, std::move(kept), widget));
}
