// The style's standard icons are fetched when first drawn, and draw as the base style's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QMenuBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <memory>

#include "app/LazyIcons.h"

namespace {

// The base style, counting the standard icons asked of it.
class TCountingStyle : public QProxyStyle {
 public:
  explicit TCountingStyle(int& asked) : QProxyStyle(QStyleFactory::create("Fusion")), asked_(asked) {}
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                     const QWidget* widget) const override {
    ++asked_;
    return QProxyStyle::standardIcon(icon, option, widget);
  }

 private:
  int& asked_;
};

QImage Drawn(const QIcon& icon) { return icon.pixmap(QSize(16, 16)).toImage(); }

}  // namespace

TEST(LazyIconStyleTest, AsksTheBaseOnlyWhenAnIconIsDrawnAndDrawsItsIcon) {
  int asked = 0;
  TLazyIconStyle style(new TCountingStyle(asked));
  std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
  QWidget owner;
  QStyleOptionDockWidget dockOption;
  dockOption.initFrom(&owner);
  struct TCase {
    QStyle::StandardPixmap icon;
    const QStyleOption* option;
  };
  for (const TCase& each : {TCase{QStyle::SP_ToolBarHorizontalExtensionButton, nullptr},
                            TCase{QStyle::SP_TitleBarCloseButton, &dockOption},
                            TCase{QStyle::SP_TitleBarNormalButton, &dockOption}}) {
    const int before = asked;
    const QIcon lazy = style.standardIcon(each.icon, each.option, &owner);
    EXPECT_EQ(asked, before) << each.icon;
    EXPECT_FALSE(lazy.isNull());
    EXPECT_EQ(asked, before + 1) << each.icon;
    EXPECT_EQ(Drawn(lazy), Drawn(fusion->standardIcon(each.icon, each.option, &owner))) << each.icon;
    Drawn(lazy);
    EXPECT_EQ(asked, before + 1) << "asked once";
  }
}

// Controls that get standard icons when they are made ask for none until they are drawn.
TEST(LazyIconStyleTest, AMenuBarAndADockAskForNoIconWhenMade) {
  const QString original = QApplication::style()->name();
  int asked = 0;
  QApplication::setStyle(new TLazyIconStyle(new TCountingStyle(asked)));  // the application owns it
  {
    QWidget window;
    QMenuBar menuBar(&window);
    QDockWidget dock("Legend", &window);
    EXPECT_EQ(asked, 0);
  }
  QApplication::setStyle(original);
}

TEST(LazyIconStyleTest, AnIconOutlivingItsWidgetStillDraws) {
  TLazyIconStyle style(QStyleFactory::create("Fusion"));
  QIcon icon;
  {
    QWidget gone;
    icon = style.standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, &gone);
  }
  EXPECT_FALSE(Drawn(icon).isNull());
}
