// Building, laying out, painting and releasing the model.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <map>

#include "ModelFixture.h"
#include "TestSupport.h"
#include "model/WireTable.h"
#include "platform/Canvas.h"
#include "platform/Errors.h"

namespace {

// Counts, per member, how often the model made and released it.
class TCountingLog : public TLifetimeLog {
 public:
  void Created(std::string_view member, int index) override { ++created[Key(member, index)]; }
  void Released(std::string_view member, int index) override { ++released[Key(member, index)]; }
  // Index 0 stands for a member without a number and gives the bare name; otherwise the number is
  // appended, so member "W" with index 12 is counted under "W12".
  static std::string Key(std::string_view member, int index) {
    return index == 0 ? std::string(member) : std::string(member) + std::to_string(index);
  }
  std::map<std::string, int> created, released;
};

// One end of a wire is (x, y); endCoord is the other end along the wire's own axis. Wire 1 is
// vertical, so it stands at x 104 and runs from y 512 to 565; wire 2 is horizontal, so it lies at
// y 512 and runs from x 65 to 104.
struct TExpectedWire {
  int number;
  char orientation;
  int x, y, endCoord, colour, tracer;
};

constexpr char H = 'H', V = 'V';

// The wire table with every cell resolved to its number.
// clang-format off
constexpr TExpectedWire ExpectedWires[] = {
    {1, V, 104, 512, 565, 0, 0},
    {2, H, 65, 512, 104, 0, 0},
    {3, V, 55, 465, 512, 7, 7},
    {4, H, 55, 465, 673, 7, 7},
    {5, V, 215, 450, 465, 7, 7},
    {6, V, 295, 450, 465, 7, 7},
    {7, V, 367, 450, 465, 7, 7},
    {8, V, 510, 450, 465, 7, 7},
    {9, V, 673, 450, 465, 7, 7},
    {10, V, 599, 200, 465, 7, 7},
    {11, V, 645, 465, 500, 7, 7},
    {12, H, 473, 433, 485, 4, 8},
    {13, V, 473, 433, 478, 4, 8},
    {14, H, 278, 478, 473, 4, 8},
    {15, V, 278, 480, 500, 4, 8},
    {16, V, 163, 118, 610, 4, 0},
    {17, H, 163, 610, 236, 4, 0},
    {18, V, 147, 118, 578, 4, 6},
    {19, H, 147, 578, 236, 4, 6},
    {20, V, 139, 118, 543, 4, 7},
    {21, H, 139, 543, 236, 4, 7},
    {22, V, 131, 118, 408, 4, 2},
    {23, V, 131, 431, 508, 4, 5},
    {24, H, 131, 508, 236, 4, 5},
    {25, H, 130, 400, 195, 4, 2},
    {26, V, 195, 400, 416, 4, 2},
    {27, V, 63, 338, 370, 6, 0},
    {28, H, 63, 370, 200, 6, 0},
    {29, H, 220, 370, 246, 6, 7},
    {30, H, 246, 370, 863, 6, 7},
    {31, V, 895, 338, 355, 6, 8},
    {32, V, 246, 370, 428, 6, 7},
    {33, H, 240, 428, 246, 6, 7},
    {34, V, 95, 338, 355, 6, 4},
    {35, H, 95, 355, 200, 6, 4},
    {36, H, 220, 355, 270, 6, 8},
    {37, H, 270, 355, 895, 6, 8},
    {38, V, 863, 338, 370, 6, 7},
    {39, V, 275, 355, 416, 6, 8},
    {40, V, 265, 218, 443, 0, 5},
    {41, H, 265, 443, 270, 0, 5},
    {42, V, 249, 218, 248, 0, 4},
    {43, H, 249, 248, 337, 0, 4},
    {44, V, 337, 248, 428, 0, 4},
    {45, V, 241, 218, 258, 0, 2},
    {46, H, 241, 258, 347, 0, 2},
    {47, V, 347, 258, 418, 0, 2},
    {48, V, 233, 218, 268, 0, 6},
    {49, H, 233, 268, 357, 0, 6},
    {50, V, 357, 268, 315, 0, 6},
    {51, V, 357, 315, 408, 0, 6},
    {52, V, 368, 118, 280, 8, 4},
    {53, V, 368, 285, 405, 8, 4},
    {54, V, 376, 118, 408, 8, 2},
    {55, V, 384, 118, 418, 8, 6},
    {56, V, 392, 118, 428, 8, 5},
    {57, V, 400, 118, 438, 8, 0},
    {58, H, 392, 438, 400, 8, 0},
    {59, H, 580, 215, 587, 8, 3},
    {60, V, 590, 215, 340, 8, 3},
    {61, H, 489, 340, 590, 8, 3},
    {62, V, 489, 340, 417, 8, 3},
    {63, V, 473, 218, 240, 3, 8},
    {64, V, 473, 260, 428, 4, 8},
    {65, V, 505, 218, 240, 3, 4},
    {66, V, 505, 260, 388, 4, 4},
    {67, H, 505, 388, 545, 4, 4},
    {68, V, 545, 388, 428, 4, 4},
    {69, H, 535, 428, 545, 4, 4},
    {70, H, 505, 270, 557, 4, 4},
    {71, V, 557, 250, 270, 4, 4},
    {72, H, 450, 285, 505, 4, 4},
    {73, H, 368, 285, 430, 8, 4},
    {74, H, 450, 315, 473, 4, 8},
    {75, H, 357, 315, 430, 0, 6},
    {76, V, 577, 201, 218, 8, 3},
    {77, V, 577, 250, 438, 2, 6},
    {78, H, 577, 438, 645, 2, 6},
    {79, V, 599, 118, 128, 2, 3},
    {80, H, 587, 128, 599, 2, 3},
    {81, V, 587, 128, 170, 2, 3},
    {82, V, 599, 143, 170, 2, 8},
    {83, H, 567, 143, 599, 2, 8},
    {84, V, 567, 118, 143, 2, 8},
    {85, V, 673, 218, 408, 5, 8},
    {86, V, 681, 218, 408, 5, 7},
    {87, V, 689, 218, 418, 5, 4},
    {88, V, 697, 218, 428, 5, 6},
    {89, V, 705, 218, 438, 5, 0},
    {90, H, 698, 438, 705, 5, 0},
    {91, V, 763, 118, 508, 3, 2},
    {92, V, 771, 118, 543, 3, 6},
    {93, V, 779, 118, 578, 3, 5},
    {94, V, 795, 118, 610, 3, 0},
    {95, H, 685, 508, 763, 3, 2},
    {96, H, 685, 543, 771, 3, 6},
    {97, H, 685, 578, 779, 3, 5},
    {98, H, 685, 610, 795, 3, 0},
    {99, H, 545, 388, 850, 4, 4},
    {100, V, 850, 388, 442, 4, 4},};
// clang-format on

}  // namespace

TEST(ModelTest, StartState) {
  TModelFixture fixture;
  const TACUmodell& model = *fixture.model;
  EXPECT_EQ(model.FlowPhase, 0);
  EXPECT_FALSE(model.ClickArmed);
  EXPECT_EQ(model.HotZone, 0);
  EXPECT_EQ(model.UpperSwitch->Position(), 0);
  EXPECT_EQ(model.LowerSwitch->Position(), 0);
  EXPECT_EQ(model.Relay1->State(), 1);
  EXPECT_EQ(model.Relay2->State(), 1);
  // The first check ties the column to the flap's terminal and the second pins the result:
  // terminal 5 must lie at x 505 for both to hold. Moving the flap therefore fails the second
  // check even if the column follows it.
  EXPECT_EQ(model.DiodeColumnX, model.BullsEyesFlap->TerminalX(5) - 75);
  EXPECT_EQ(model.DiodeColumnX, 430);
  EXPECT_EQ(model.Wheel2X, 270);
  EXPECT_EQ(model.Diode6Y, 310);
  EXPECT_EQ(model.Width(), 943);
  EXPECT_EQ(model.Height(), 642);
  EXPECT_EQ(model.Buffer->Width(), 943);
  EXPECT_EQ(model.Buffer->Height(), 642);
  EXPECT_TRUE(model.Picture().Empty());  // no frame yet
  EXPECT_TRUE(model.Battery->Transparent());
  EXPECT_TRUE(model.Compressor->Transparent());
  EXPECT_FALSE(model.Fuses->Transparent());
}

// The picture takes its size from the background file, while the drawing buffer keeps its fixed
// width of 943. The replacement file has to be in place before the model is built, because the
// size is checked before any frame is painted.
TEST(ModelTest, SizeFollowsTheBackgroundPicture) {
  TDataFolder folder;
  TScopedWorkingDirectory directory(folder.Path());
  QImage small(500, 300, QImage::Format_RGB888);
  small.fill(Qt::white);
  ASSERT_TRUE(small.save(QString::fromStdString((folder.Path() / "Images/background.bmp").string()),
                         "BMP"));
  TFakeHost host;
  TACUmodell model(host);
  EXPECT_EQ(model.Width(), 500);
  EXPECT_EQ(model.Height(), 300);
  EXPECT_EQ(model.Buffer->Width(), 943);
  model.Paint();
  EXPECT_EQ(model.Picture().Width(), 500);
}

// The log is declared outside the inner block because the model reports releases to it while being
// destroyed. The 130 keys include the wires, W1 to W100. Each release count must be 1 and the two
// maps must be equal, which together also prove that each member was created exactly once.
TEST(ModelTest, ReleasesEachOfItsMembersExactlyOnce) {
  TDataFolder folder;
  TScopedWorkingDirectory directory(folder.Path());
  TFakeHost host;
  TCountingLog log;
  {
    TACUmodell model(host, &log);
    EXPECT_EQ(log.created.size(), 130u);
    EXPECT_TRUE(log.released.empty());
  }
  EXPECT_EQ(log.released.size(), 130u);
  for (const auto& [member, count] : log.released) EXPECT_EQ(count, 1) << member;
  EXPECT_EQ(log.created, log.released);
}

// Construction stops at the first picture that cannot be read; what was made is released.
TEST(ModelTest, MissingPictureStopsConstructionAndReleasesWhatWasMade) {
  // The expected lists are alphabetical, not in order of creation, because they are compared with
  // the keys of a std::map. Each list includes the member whose picture failed to load: with
  // Fuses.jpg gone, "Fuses" is still logged as created and must be logged as released. The message
  // gives the path as the model spells it, with a backslash and, for the selector, a small "u",
  // although the file on disk is Images/Upper0.jpg.
  struct TCase {
    const char* missingFile;
    const char* message;
    std::vector<std::string> made;
  };
  const TCase cases[] = {
      {"Images/Fuses.jpg",
       "Cannot open file Images\\Fuses.jpg",
       {"Background", "Battery", "Buffer", "Fuses"}},
      {"Images/background.bmp",
       "Cannot open file Images\\background.bmp",
       {"Background", "Buffer"}},
      {"Images/Upper0.jpg",
       "Cannot open file Images\\upper0.jpg",
       {"Background", "Battery", "Buffer", "BullsEyesFlap", "Compressor", "Fuses",
        "LeftRecirculationFlap", "LowerQuantity", "LowerTemperature", "RightRecirculationFlap",
        "SuctionThrottlingValve", "UpperQuantity", "UpperSwitch", "UpperTemperature", "WaterTap"}},
  };
  for (const TCase& c : cases) {
    TDataFolder folder;
    // The file has to disappear before construction, since the constructor is what reads it and
    // must throw.
    folder.Remove(c.missingFile);
    TScopedWorkingDirectory directory(folder.Path());
    TFakeHost host;
    TCountingLog log;
    try {
      TACUmodell model(host, &log);
      ADD_FAILURE() << "built without " << c.missingFile;
    } catch (const EPlatformError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
    std::vector<std::string> made;
    for (const auto& [member, count] : log.created) made.push_back(member);
    EXPECT_EQ(made, c.made) << c.missingFile;
    // A constructor that throws never gets its own class's destructor run, so these releases must
    // come from unwinding the members already made.
    EXPECT_EQ(log.created, log.released) << c.missingFile;
  }
}

TEST(ModelTest, EveryWireResolvesToItsTableRow) {
  TModelFixture fixture;
  TACUmodell& model = *fixture.model;
  int vertical = 0;
  for (const TExpectedWire& want : ExpectedWires) {
    const TWire& wire = model.Wire(want.number);
    SCOPED_TRACE("W" + std::to_string(want.number));
    EXPECT_EQ(wire.Orientation, want.orientation == V ? TWire::Vertical : TWire::Horizontal);
    EXPECT_EQ(wire.X, want.x);
    EXPECT_EQ(wire.Y, want.y);
    EXPECT_EQ(wire.EndCoord, want.endCoord);
    EXPECT_EQ(wire.Colour, want.colour);
    EXPECT_EQ(wire.Tracer, want.tracer);
    EXPECT_EQ(wire.Style, 3);
    EXPECT_EQ(&wire.Bitmap, model.Buffer.get());
    // Wires are stored from left to right or from top to bottom, so the end always lies beyond the
    // start: wire 2 runs from x 65 to 104. A row entered the other way round fails here.
    EXPECT_GT(wire.EndCoord, wire.Orientation == TWire::Horizontal ? wire.X : wire.Y);
    vertical += wire.Orientation == TWire::Vertical;
  }
  // The comparison adds 1 for each vertical wire, which leaves 39 horizontal ones out of the 100.
  EXPECT_EQ(vertical, 61);
}

TEST(ModelTest, WiresAreCreatedAndDrawnInTheirOrders) {
  TDataFolder folder;
  TScopedWorkingDirectory directory(folder.Path());
  TFakeHost host;
  // Only members called "W" are recorded, in the order the model reports them, so positions in
  // this list are positions among the wires alone. The log must outlive the model, which still
  // calls Released during its destruction.
  struct TOrderLog : TLifetimeLog {
    void Created(std::string_view member, int index) override {
      if (member == "W") wires.push_back(index);
    }
    void Released(std::string_view, int) override {}
    std::vector<int> wires;
  } log;
  TACUmodell model(host, &log);
  ASSERT_EQ(log.wires.size(), 100u);
  const std::vector<int> created(log.wires.begin(), log.wires.end());
  // Creation does not follow the numbers. Index 28 is the 29th wire made; there W38 comes straight
  // after W30, and W31 waits until W37 is done. Further on, W99 and W100 come between W72 and W73,
  // and W95 to W98 are made before W91 to W94.
  EXPECT_EQ(std::vector<int>(created.begin() + 28, created.begin() + 40),
            (std::vector<int>{29, 30, 38, 32, 33, 34, 35, 36, 37, 31, 39, 40}));
  EXPECT_EQ(std::vector<int>(created.begin() + 70, created.begin() + 76),
            (std::vector<int>{71, 72, 99, 100, 73, 74}));
  EXPECT_EQ(std::vector<int>(created.end() - 8, created.end()),
            (std::vector<int>{95, 96, 97, 98, 91, 92, 93, 94}));
  // Both orders name every wire once.
  for (const auto& order : {WireDrawOrder, WireCreationOrder}) {
    // In a sorted copy, wire n must stand at index n - 1. A duplicate shifts what follows it: a
    // second 5 would land at index 5, where 6 is expected.
    std::vector<int> sorted(order.begin(), order.end());
    std::sort(sorted.begin(), sorted.end());
    for (int n = 1; n <= 100; ++n) EXPECT_EQ(sorted[n - 1], n);
  }
  // Indexes count from 0, so plain numeric order would have W34 at index 33 and W35 at index 34.
  // The two are swapped, so W35 is drawn before W34.
  EXPECT_EQ(WireDrawOrder[33], 35);
  EXPECT_EQ(WireDrawOrder[34], 34);
}

TEST(FrameTest, FlowPhaseAdvancesOncePerFrame) {
  TModelFixture fixture;
  // The phase starts at 0 and each painted frame adds 3, with 9 followed by 0, so the cycle
  // repeats after four frames. Six frames are enough to see it wrap and go on.
  const int expected[] = {3, 6, 9, 0, 3, 6};
  for (int phase : expected) {
    fixture.model->Paint();
    EXPECT_EQ(fixture.model->FlowPhase, phase);
  }
}

TEST(FrameTest, FirstFrameCreatesThePictureAndEveryFrameIsShown) {
  TModelFixture fixture;
  TACUmodell& model = *fixture.model;
  model.Paint();
  EXPECT_EQ(model.Picture().Width(), 943);
  EXPECT_EQ(model.Picture().Height(), 642);
  // An empty description means that no pixel differs, so the finished buffer has been copied to
  // the visible picture in full. The host is told once per frame, the first one included.
  EXPECT_EQ(DescribeDifferences(model.Picture(), *model.Buffer), "");
  EXPECT_EQ(fixture.host.pictureChanges, 1);
  model.Paint();
  EXPECT_EQ(fixture.host.pictureChanges, 2);
}

// Places in a frame, read at telling pixels of the stand-in pictures.
TEST(FrameTest, PicturesAndCaptionsStandAtTheirPlaces) {
  TModelFixture fixture;
  TACUmodell& model = *fixture.model;
  model.Paint();
  // Colours that come from JPEG files are compared under the mask 0xF0F0F0, which drops the low
  // four bits of each channel. The fuse colour 200, 120, 40 is C8, 78, 28 in hexadecimal, so each
  // channel may drift down by 8 or up by 7 before the comparison notices.
  const TBitmap& frame = *model.Buffer;
  // Fuses (opaque 40 x 30 at 30, 430).
  EXPECT_EQ(frame.Pixel(31, 431) & 0xF0F0F0, RGBColour(200, 120, 40) & 0xF0F0F0);
  // This is one pixel left of the picture's edge at x 30, so it must still show the background.
  EXPECT_EQ(frame.Pixel(29, 431), DiagramColour);
  // The battery and the compressor are drawn transparent: their stand-ins are one colour,
  // which is their own bottom-left colour, so nothing of them shows.
  EXPECT_EQ(frame.Pixel(40, 570), DiagramColour);
  EXPECT_EQ(frame.Pixel(840, 410), DiagramColour);
  // The selectors at notch 0.
  EXPECT_EQ(frame.Pixel(300, 600) & 0xF0F0F0, TDataFolder::UpperNotchColour(0) & 0xF0F0F0);
  EXPECT_EQ(frame.Pixel(470, 600) & 0xF0F0F0, TDataFolder::LowerNotchColour(0) & 0xF0F0F0);
  // A wheel's hub centre, a relay's box corner, a diode's body corner.
  EXPECT_EQ(frame.Pixel(190 + 25, 408 + 25), clGray);
  EXPECT_EQ(frame.Pixel(552, 220), clBlack);
  // W28 ends at x 200 and W29 begins at x 220, both at y 370, and the diode's body fills that gap.
  // The offsets 19 and 9 reach its far corner at (219, 374).
  EXPECT_EQ(frame.Pixel(200 + 19, 365 + 9), clBlack);
  // Wire bodies lie over everything: W1 at x 104 (black) and W4's green along y 465.
  EXPECT_EQ(frame.Pixel(104, 530), clBlack);
  // The sample is taken two rows above the wire's own y of 465, so it also shows that the body is
  // wider than a single row.
  EXPECT_EQ(frame.Pixel(400, 463), clGreen);
}

TEST(FrameTest, CaptionCellsAreOpaqueOverPictures) {
  TModelFixture fixture;
  TACUmodell& model = *fixture.model;
  model.Paint();
  // "Fuse 11" is written at (82, 493), below the stand-in fuse picture; the "In" mark of the
  // upper lever at (252, 483): its cell's first pixel is paper, not untouched black.
  const TSize cell = model.Buffer->Canvas().TextExtent("Fuse 11");
  // These are lower limits, not exact sizes, because the extent depends on the font in use; the
  // scan below uses whatever size was measured.
  EXPECT_GT(cell.cx, 20);
  EXPECT_GE(cell.cy, 11);
  bool inked = false;
  for (int y = 493; y < 493 + cell.cy; ++y) {
    for (int x = 82; x < 82 + cell.cx; ++x)
      inked = inked || model.Buffer->Pixel(x, y) != DiagramColour;
  }
  EXPECT_TRUE(inked);
}
