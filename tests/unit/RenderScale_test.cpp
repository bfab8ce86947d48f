// Composing frames at a render scale above 1.
#include <gtest/gtest.h>

#include <QImage>
#include <fstream>

#include "ModelFixture.h"
#include "TestSupport.h"
#include "model/ModelUnit.h"
#include "platform/Canvas.h"
#include "platform/Errors.h"

namespace {

void SaveJpeg(const std::filesystem::path& path, int width, int height, TColor colour) {
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)));
  ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "JPEG", 100));
}

std::string ErrorOfSetRenderScale(TACUmodell& model, int scale) {
  try {
    model.SetRenderScale(scale);
  } catch (const EPlatformError& error) {
    return error.what();
  }
  return "";
}

}  // namespace

// The same state composed at scale 1 and at scale 2: everything but text, round ends and
// curves covers exactly the blocks of its scale-1 pixels.
TEST(RenderScaleTest, FrameAtScaleTwoIsTheDiagramAtTwiceTheResolution) {
  TModelFixture plainFixture;
  TModelFixture fineFixture;
  TACUmodell& plain = *plainFixture.model;
  TACUmodell& fine = *fineFixture.model;
  fine.SetRenderScale(2);
  EXPECT_EQ(fine.RenderScale(), 2);
  EXPECT_EQ(fineFixture.host.pictureChanges, 0);  // no frame composed yet: none now either
  plain.Paint();
  fine.Paint();

  EXPECT_EQ(fine.Width(), 943);
  EXPECT_EQ(fine.Height(), 642);
  EXPECT_EQ(fine.Picture().Width(), 1886);
  EXPECT_EQ(fine.Picture().Height(), 1284);
  EXPECT_EQ(fine.Relay1->Left(), 552);
  EXPECT_EQ(fine.Relay1->Picture().Width(), 64);
  EXPECT_EQ(fine.UpperSwitch->Picture().Width(), 340);  // the stand-in, enlarged
  EXPECT_EQ(fine.WaterTap->TerminalX(1), plain.WaterTap->TerminalX(1));

  const TBitmap& small = plain.Picture();
  const TBitmap& large = fine.Picture();
  int sameBlocks = 0;
  for (int y = 0; y < small.Height(); ++y) {
    for (int x = 0; x < small.Width(); ++x) {
      const TColor colour = small.Pixel(x, y);
      sameBlocks += large.Pixel(2 * x, 2 * y) == colour &&
                            large.Pixel(2 * x + 1, 2 * y) == colour &&
                            large.Pixel(2 * x, 2 * y + 1) == colour &&
                            large.Pixel(2 * x + 1, 2 * y + 1) == colour
                        ? 1
                        : 0;
    }
  }
  EXPECT_GT(sameBlocks, small.Width() * small.Height() * 97 / 100);
  EXPECT_LT(sameBlocks, small.Width() * small.Height());

  // Wire bodies: W1 at x 104 (black) and W4's green along y 465.
  EXPECT_EQ(large.Pixel(208, 1060), clBlack);
  EXPECT_EQ(large.Pixel(209, 1061), clBlack);
  EXPECT_EQ(large.Pixel(800, 926), clGreen);
  // "Fuse 11" at (82, 493): set at the doubled size, so its inked pixels do not come in
  // aligned 2 x 2 blocks.
  const TSize cell = fine.Buffer->Canvas().TextExtent("Fuse 11");
  EXPECT_GT(cell.cx, 40);
  int dark = 0;
  int mixedBlocks = 0;
  for (int y = 986; y + 1 < 986 + cell.cy; y += 2) {
    for (int x = 164; x + 1 < 164 + cell.cx; x += 2) {
      const TColor corner = large.Pixel(x, y);
      dark += RedOf(corner) < 64 ? 1 : 0;
      mixedBlocks += large.Pixel(x + 1, y) != corner || large.Pixel(x, y + 1) != corner ||
                             large.Pixel(x + 1, y + 1) != corner
                         ? 1
                         : 0;
    }
  }
  EXPECT_GT(dark, 10);
  EXPECT_GT(mixedBlocks, 20);
}

TEST(RenderScaleTest, ChangingScaleRecomposesTheFrameAndKeepsThePhase) {
  TModelFixture fixture;
  TACUmodell& model = *fixture.model;
  model.Paint();
  model.Paint();
  model.SetRenderScale(2);
  EXPECT_EQ(model.FlowPhase, 6);
  EXPECT_EQ(fixture.host.pictureChanges, 3);
  EXPECT_EQ(model.Picture().Width(), 1886);
  EXPECT_EQ(DescribeDifferences(model.Picture(), *model.Buffer), "");
  model.SetRenderScale(2);  // unchanged: nothing to do
  EXPECT_EQ(fixture.host.pictureChanges, 3);
}

TEST(RenderScaleTest, BackAtScaleOneFramesAreExactlyTodays) {
  TModelFixture referenceFixture;
  TModelFixture fixture;
  TACUmodell& reference = *referenceFixture.model;
  TACUmodell& model = *fixture.model;
  // A turned selector and a stepped actuator, so that redrawn components show their state.
  for (TACUmodell* each : {&reference, &model}) {
    each->ModelMouseMove(380, 520);
    each->ModelClick();
    each->StepActuators();
  }
  model.SetRenderScale(2);
  model.Paint();
  model.SetRenderScale(3);
  model.Paint();
  model.SetRenderScale(1);
  reference.Paint();
  reference.Paint();
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    reference.Paint();
    model.Paint();
    ASSERT_EQ(DescribeDifferences(model.Picture(), reference.Picture()), "");
  }
}

TEST(RenderScaleTest, VariantsAreReadWhereTheyExistAndPlainPicturesEnlargedElsewhere) {
  TModelFixture fixture;
  SaveJpeg(fixture.folder.Path() / "Images/fuses@2x.JPG", 80, 60, clBlue);
  TACUmodell& model = *fixture.model;
  model.SetRenderScale(2);
  EXPECT_EQ(model.Fuses->Picture().Width(), 80);
  EXPECT_EQ(model.Fuses->Picture().Pixel(40, 30) & 0xF0F0F0, clBlue & 0xF0F0F0);
  EXPECT_EQ(model.Battery->Picture().Width(), 120);
  EXPECT_EQ(model.Battery->Picture().Height(), 80);
  EXPECT_EQ(model.Fuses->Width(), 0);  // holders keep their own sizes
  model.SetRenderScale(4);             // the @2x variant, enlarged twice
  EXPECT_EQ(model.Fuses->Picture().Width(), 160);
  EXPECT_EQ(model.Battery->Picture().Width(), 240);
}

TEST(RenderScaleTest, APictureThatCannotBeReadLeavesTheOldScale) {
  struct TCase {
    const char* file;
    const char* error;
  };
  const TCase cases[] = {
      {"Images/Fuses.jpg", "Cannot open file Images\\Fuses.jpg"},
      {"Images/Motor@2x.bmp", "Bitmap image is not valid: Images/Motor@2x.bmp"},
      {"Images/Lower0.jpg", "Cannot open file Images\\lower0.jpg"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.file);
    TModelFixture referenceFixture;
    TModelFixture fixture;
    TACUmodell& model = *fixture.model;
    model.Paint();
    referenceFixture.model->Paint();
    const auto path = fixture.folder.Path() / c.file;
    if (std::filesystem::exists(path))
      std::filesystem::remove(path);
    else
      std::ofstream(path) << "not a picture";
    EXPECT_EQ(ErrorOfSetRenderScale(model, 2), c.error);
    EXPECT_EQ(model.RenderScale(), 1);
    EXPECT_EQ(model.Buffer->Width(), 943);
    EXPECT_EQ(model.Fuses->Picture().Width(), 40);
    model.Paint();
    referenceFixture.model->Paint();
    EXPECT_EQ(DescribeDifferences(model.Picture(), referenceFixture.model->Picture()), "");
  }
}

// Where the parts lie is in diagram pixels at every render scale (the focus rings, the screen
// reader's rectangles and the hover boxes read it), and each part is where the table puts it.
TEST(RenderScaleTest, PartsKeepTheirPlacesAndSizesAtEveryScale) {
  TModelFixture fixture;
  TModelUnit unit(*fixture.model);
  std::vector<TDiagramArea> atOne;
  for (const TPartRow& row : Parts()) {
    const TDiagramArea area = unit.PartArea(row.id);
    EXPECT_EQ(area.x, row.left) << row.name;
    EXPECT_EQ(area.y, row.top) << row.name;
    EXPECT_GT(area.width, 0) << row.name;
    atOne.push_back(area);
  }
  for (const int scale : {2, 3}) {
    fixture.model->SetRenderScale(scale);
    for (const TPartRow& row : Parts()) {
      EXPECT_EQ(unit.PartArea(row.id), atOne[static_cast<int>(row.id)])
          << row.name << " at scale " << scale;
    }
  }
}
