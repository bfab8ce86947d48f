// The diagram's text in the face the program actually gets. CTest runs these twice: with this
// machine's fonts, and under a fontconfig setup that hides the condensed face (environment
// ACU_EXPECT_FONT_FALLBACK set), where the program must choose a face and size that fit.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <cstdio>

#include "ModelFixture.h"
#include "platform/Canvas.h"
#include "platform/DefaultFont.h"

namespace {

TEST(DiagramText, EveryTextFitsTheRoomTheLayoutGivesIt) {
  const QFont font = FitDefaultFont(TACUmodell::TextRooms());
  EXPECT_EQ(DefaultFont(), font);
  const QString family = QFontInfo(font).family();
  std::printf("diagram text: %s at %d px\n", qPrintable(family), font.pixelSize());
  if (qEnvironmentVariableIsSet("ACU_EXPECT_FONT_FALLBACK")) {
    EXPECT_NE(family, "DejaVu Sans Condensed");
    EXPECT_LT(font.pixelSize(), 11);
  } else {
    EXPECT_EQ(family, "DejaVu Sans Condensed");
    EXPECT_EQ(font.pixelSize(), 11);
  }

  TBitmap scratch(1, 1);
  TCanvas canvas(scratch);
  for (const TTextRoom& room : TACUmodell::TextRooms()) {
    EXPECT_TRUE(TextFits(font, room)) << room.text << " at x " << room.left;
    EXPECT_LE(room.left + canvas.TextExtent(room.text).cx, TACUmodell::BufferWidth) << room.text;
  }
  const TTextRoom& notice = TACUmodell::TextRooms().front();
  EXPECT_EQ(notice.left, TACUmodell::BufferWidth - 180);
  EXPECT_LE(canvas.TextExtent(notice.text).cx, 180);
}

// In a composed frame, the texts at the diagram's right edge leave its last columns blank:
// nothing runs off the edge.
TEST(DiagramText, NothingRunsOffTheDiagramsRightEdge) {
  FitDefaultFont(TACUmodell::TextRooms());
  TModelFixture fixture;
  TACUmodell& model = *fixture.model;
  model.Paint();
  struct TRow {
    const char* text;
    int top;
  };
  for (const TRow row : {TRow{"the notice", 622}, TRow{"Right resirculation flap", 235}}) {
    const int height = model.Buffer->Canvas().TextExtent("Wg").cy;
    for (int y = row.top; y < row.top + height; ++y)
      for (int x = TACUmodell::BufferWidth - 6; x < TACUmodell::BufferWidth; ++x)
        ASSERT_EQ(model.Buffer->Pixel(x, y), DiagramColour) << row.text << " at " << x << "," << y;
  }
}

}  // namespace
