// The names files and typed answers use for parts, wires and controls, and the JSON files'
// shared reading: every reader accepts the same names and words a syntax error the same way.
#include "model/Names.h"

#include <gtest/gtest.h>

#include <string>

#include "circuit/Faults.h"
#include "keep/StateFile.h"
#include "lessons/LessonFile.h"
#include "platform/JsonFile.h"
#include "practice/Exercise.h"

TEST(Names, APartIsFoundByItsNameOrItsOwnCaptionInAnyCase) {
  // Case and outer spaces are ignored, but spaces inside a name count: "Relay2" is refused, while
  // "WaterTap" passes only because it is that part's caption. Captions are matched as they are
  // spelled on the diagram, so "Left resirculation flap" has to stay accepted. A text that fits
  // two parts, such as "In", gives no part instead of the first match.
  const struct {
    const char* name;
    std::optional<TPartId> part;
  } cases[] = {
      {"Relay 2", TPartId::Relay2},
      {"relay 2", TPartId::Relay2},
      {"  Water tap ", TPartId::WaterTap},
      {"WaterTap", TPartId::WaterTap},  // its caption
      {"watertap", TPartId::WaterTap},
      {"Left recirculation flap", TPartId::LeftRecirculationFlap},
      {"Left resirculation flap", TPartId::LeftRecirculationFlap},  // its caption
      {"Bull\u00B4s eyes flap", TPartId::BullsEyesFlap},
      {"Bull's-eye flap", TPartId::BullsEyesFlap},
      {"Fuse 11", TPartId::Fuse},
      {"LOWER CAM WHEEL", TPartId::LowerWheel},
      {"Upper air lever", TPartId::UpperLever},
      {"In", std::nullopt},  // both levers carry it
      {"Out", std::nullopt},
      {"Relay 3", std::nullopt},
      {"Relay2", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PartNamed(c.name), c.part) << c.name;
    EXPECT_EQ(PartByName(c.name), c.part) << c.name;
  }
  // Every part's name and every caption but the levers' leads back to its own part.
  for (const TPartRow& row : Parts()) {
    EXPECT_EQ(PartNamed(row.name), row.id) << row.name;
    for (const TCaption& caption : row.captions) {
      // A part may leave caption slots empty, and these hold a null text. Levers are left out
      // because both carry "In" and "Out", which the cases above expect to be refused.
      if (caption.text != nullptr && row.kind != TPartKind::Lever) {
        EXPECT_EQ(PartNamed(caption.text), row.id) << caption.text;
      }
    }
  }
}

TEST(Names, AWireIsItsNumberWithOrWithoutW) {
  // Braces in the second column mean an empty result, not wire 0. One W in either case may precede
  // the number, which must be 1 to 100 without a sign, a leading zero or anything after it. Outer
  // spaces are dropped, but "W 2" is refused. The value 99999999999 does not fit a 32-bit int and
  // has to be refused, not wrapped round.
  const struct {
    const char* name;
    std::optional<int> wire;
  } cases[] = {
      {"W24", 24},   {"w24", 24}, {"24", 24},    {" W24 ", 24},       {"W1", 1},
      {"W100", 100}, {"W0", {}},  {"W101", {}},  {"W024", {}},        {"024", {}},
      {"W+5", {}},   {"-5", {}},  {"W", {}},     {"W2x", {}},         {"", {}},
      {"WW2", {}},   {"W 2", {}}, {"W1000", {}}, {"99999999999", {}}, {"W24,", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WireNamed(c.name), c.wire) << c.name;
    EXPECT_EQ(WireByName(c.name), c.wire) << c.name;
  }
}

TEST(Names, TheControlsAndTheirRanges) {
  const struct {
    const char* name;
    std::optional<TPartId> control;
    int lowest;
    int highest;
  } cases[] = {
      {"upper selector", TPartId::UpperSelector, -4, 4},
      {"Lower Selector", TPartId::LowerSelector, 0, 4},
      {"upper air lever", TPartId::UpperLever, 0, 3},
      {"LOWER AIR LEVER", TPartId::LowerLever, 0, 3},
      {"Water tap", std::nullopt, 0, 0},
      {"Upper knob", std::nullopt, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ControlNamed(c.name), c.control) << c.name;
    // Ranges are asked for controls only, so the zeros in the last two rows are mere fillers.
    // "Water tap" is there because it names a part that is not a control.
    if (!c.control) continue;
    EXPECT_EQ(ControlLowest(*c.control), c.lowest) << c.name;
    EXPECT_EQ(ControlHighest(*c.control), c.highest) << c.name;
  }
  EXPECT_FALSE(IsControl(TPartId::Relay1));
}

TEST(Names, ARefusalSaysWhatIsAccepted) {
  // Each message quotes the name as it was given, then says what would have been accepted.
  EXPECT_EQ(NoPartMessage("Relay 3"),
            "\"Relay 3\" is no part of the diagram (the parts' names are listed in docs/names.md)");
  EXPECT_EQ(NoWireMessage("W101"), "\"W101\" is no wire of the diagram (W1 to W100)");
  EXPECT_EQ(NoControlMessage("Upper knob"),
            "\"Upper knob\" is no control (Upper selector, Lower selector, Upper air lever, "
            "Lower air lever)");
}

// The place of a syntax error is where the mistake is, not where the parser noticed it.
TEST(JsonFile, ASyntaxErrorNamesTheLineAndColumnOfTheMistake) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      // A comma missing at the end of line 2: the parser stops at line 3's key.
      {"{\n  \"a\": 1\n  \"b\": 2\n}", "f.json: line 2, column 8: unterminated object"},
      // A value missing after "b": the parser stops at the brace on the next line.
      {"{\"a\": 1,\n \"b\":\n}", "f.json: line 2, column 5: object is missing after a comma"},
      {"{\"a\" 1}", "f.json: line 1, column 4: missing name separator"},
      {"{\"a\": \"abc", "f.json: line 1, column 10: unterminated string"},
      {"{\n  \"a\": [1, 2\n", "f.json: line 2, column 12: unterminated array"},
      {"", "f.json: line 1, column 1: illegal value"},
      // Columns count characters, not bytes.
      {"{\"\u00E5\u00E6\": 1 \"b\": 2}", "f.json: line 1, column 8: unterminated object"},
      {"[1]", "f.json: holds no object"},
  };
  for (const auto& c : cases) {
    // The last argument is the wording for valid JSON whose top level is not an object, as with
    // "[1]".
    const TJsonObjectRead read = ParseJsonObject(c.text, "f.json", "holds no object");
    EXPECT_FALSE(read.object.has_value()) << c.text;
    EXPECT_EQ(read.error.toStdString(), c.error) << c.text;
  }
  EXPECT_TRUE(ParseJsonObject("{\"a\": 1}", "f.json", "").object.has_value());
  // Paths grow from the outside in: an empty base gives "steps" without a dot, a number adds
  // "[2]", and a further name adds ".wait".
  EXPECT_EQ(FieldPath(FieldPath(FieldPath("", "steps"), 2), "wait"), "steps[2].wait");
  EXPECT_EQ(FieldError("f.json", "steps[2].wait", "missing"),
            "f.json: field \"steps[2].wait\": missing");
}

// The three readers word a syntax error the same way, at the same place.
TEST(JsonFile, EveryReaderNamesTheSameLineForTheSameMistake) {
  const QByteArray missingComma = "{\n  \"format\": 1\n  \"title\": \"t\"\n}";
  const std::string where = "line 2, column 13: unterminated object";
  EXPECT_EQ(ReadExercise(missingComma, "e.json").error.toStdString(), "e.json: " + where);
  EXPECT_EQ(ReadLesson(missingComma, "l.json").error.toStdString(), "l.json: " + where);
  // The state reader puts the same place and wording inside a whole sentence of its own, hence the
  // different beginning and the full stop.
  EXPECT_EQ(ParseState(missingComma, "s.acu-state").error.toStdString(),
            "Cannot open the state file \"s.acu-state\": " + where + ".");
}

// An exercise and a lesson accept the same names for the same things.
TEST(Names, ExercisesAndLessonsReadTheSameNames) {
  const TExerciseRead exercise = ReadExercise(R"({
    "format": 1, "title": "T", "complaint": "C", "tools": ["voltmeter"],
    "faults": [{"kind": "open wire", "wire": "w24"}, {"kind": "relay stuck open", "part": "relay 2"},
               {"kind": "actuator seized", "part": "WaterTap"},
               {"kind": "actuator seized", "part": "Left resirculation flap"}],
    "start": {"Upper selector": 2, "lower air lever": 3}})",
                                              "x.json");
  ASSERT_TRUE(exercise.exercise.has_value()) << exercise.error.toStdString();
  const std::vector<TFault>& faults = exercise.exercise->faults;
  // This has to be an ASSERT: with fewer faults the indexing below would read past the end of the
  // vector.
  ASSERT_EQ(faults.size(), 4u);
  EXPECT_EQ(faults[0].wire, 24);
  EXPECT_EQ(faults[1].part, TPartId::Relay2);
  EXPECT_EQ(faults[2].part, TPartId::WaterTap);
  EXPECT_EQ(faults[3].part, TPartId::LeftRecirculationFlap);
  // The file sets only the upper selector to 2 and the lower air lever to 3; the two controls it
  // leaves out must come back as 0.
  EXPECT_EQ(exercise.exercise->start, ControlState(2, 0, 0, 3));

  const TLessonRead lesson = ReadLesson(R"({"format": 1, "title": "t", "steps": [
      {"title": "a", "text": "b", "highlight": ["relay 2", "w24", "WaterTap", "Left resirculation flap"],
       "check": [{"wire": "24", "live": true}, {"actuator": "WaterTap", "position": 0}]}]})",
                                        "l.json");
  ASSERT_TRUE(lesson.lesson.has_value()) << lesson.error.toStdString();
  const TLessonStep& step = lesson.lesson->steps[0];
  // The single highlight list is sorted into two: "w24" goes to the wires, and the three parts
  // keep their order from the file.
  EXPECT_EQ(step.parts, (std::vector<TPartId>{TPartId::Relay2, TPartId::WaterTap,
                                              TPartId::LeftRecirculationFlap}));
  EXPECT_EQ(step.wires, std::vector<int>{24});
  ASSERT_EQ(step.checks.size(), 2u);
  EXPECT_EQ(step.checks[0].wire, 24);
  EXPECT_EQ(step.checks[1].part, TPartId::WaterTap);
}

TEST(Names, AnExerciseStartRefusesWhatIsNoControlOrAControlTwice) {
  // The entries are put into an exercise that is otherwise complete, so the error text returned
  // can only concern "start".
  const auto start = [](const std::string& entries) {
    return ReadExercise(QByteArray::fromStdString(
                            R"({"format": 1, "title": "T", "complaint": "C", "tools": ["voltmeter"],
                   "faults": [{"kind": "open wire", "wire": "W24"}], "start": {)" +
                            entries + "}}"),
                        "x.json")
        .error.toStdString();
  };
  EXPECT_EQ(start(R"("upper knob": 1)"),
            "x.json: field \"start.upper knob\": \"upper knob\" is no control (Upper selector, "
            "Lower selector, Upper air lever, Lower air lever)");
  EXPECT_EQ(start(R"("Lower selector": 5)"),
            "x.json: field \"start.Lower selector\": must be a whole number from 0 to 4");
  // To JSON the two keys are different because their case differs, so both survive parsing. The
  // clash appears only once each has been resolved to a control, and the message names both
  // spellings.
  EXPECT_EQ(start(R"("Upper selector": 1, "upper selector": 2)"),
            "x.json: field \"start.upper selector\": names the same control as \"Upper "
            "selector\"");
}
