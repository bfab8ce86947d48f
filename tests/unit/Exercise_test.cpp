// Fault-finding exercises: reading the files, scoring an attempt, and the shipped exercises
// read, cover every fault kind, and can each be solved by a mechanic who halves the circuit.
#include "practice/Exercise.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "circuit/Circuit.h"
#include "practice/Fairness.h"
#include "circuit/Probes.h"
#include "circuit/Solver.h"

namespace {

// The shipped exercises, in the source tree.
QString ExerciseFolder() {
  // The fixture folder's grandparent is taken as the root of the source tree, so ACU_FIXTURE_DIR
  // must have no trailing slash, which would count as a level of its own.
  const std::filesystem::path fixtures(ACU_FIXTURE_DIR);
  return QString::fromStdString(
      (fixtures.parent_path().parent_path() / "assets" / "exercises").string());
}

// Leaves out start, hints and par, which shows that they are optional, and carries an unknown
// field that must be ignored.
const char* const Good = R"({
  "format": 1, "title": "T", "complaint": "It blows cold.",
  "faults": [{"kind": "open wire", "wire": "W24"}],
  "tools": ["voltmeter"], "some future field": true
})";

// Takes the faults as a raw JSON array and surrounds it with fields that are valid, so an error
// can come only from the faults themselves.
std::string WithFaults(const std::string& faults) {
  return R"({"format": 1, "title": "T", "complaint": "C", "tools": ["voltmeter"], "faults": )" +
         faults + "}";
}

}  // namespace

TEST(Exercise, ReaderNamesTheFileAndWhatIsWrong) {
  // The text with format 2 lacks the title and everything else as well, yet the format is what
  // must be reported: it is checked first. The fault cases go from an unknown kind, wire or part
  // to a known part that does not suit the kind, such as a relay given as an open diode.
  const struct {
    std::string text;
    const char* error;  // empty: reads
  } cases[] = {
      {Good, ""},
      {"{\"format\": 1,\n \"title\": }",
       "x.json: line 2, column 9: object is missing after a comma"},
      {"[1, 2]", "x.json: not an exercise (the file holds no JSON object)"},
      {R"({"title": "T"})", "x.json: field \"format\": missing"},
      {R"({"format": 2})", "x.json: field \"format\": must be 1 (this program reads format 1)"},
      {WithFaults("[]"), "x.json: field \"faults\": empty: an exercise needs at least one fault"},
      {WithFaults(R"([{"kind": "flat tyre", "wire": "W2"}])"),
       "x.json: field \"faults[0].kind\": unknown fault kind \"flat tyre\""},
      {WithFaults(R"([{"kind": "open wire", "wire": "W101"}])"),
       "x.json: field \"faults[0].wire\": \"W101\" is no wire of the diagram (W1 to W100)"},
      {WithFaults(R"([{"kind": "diode open", "part": "Diode 9"}])"),
       "x.json: field \"faults[0].part\": \"Diode 9\" is no part of the diagram (the parts' "
       "names are listed in docs/names.md)"},
      {WithFaults(R"([{"kind": "diode open", "part": "Relay 1"}])"),
       "x.json: field \"faults[0]\": Relay 1 is not a diode"},
      {WithFaults(R"([{"kind": "contact open", "part": "Cam wheel 1", "contact": 3}])"),
       "x.json: field \"faults[0]\": Cam wheel 1 has no contact 3"},
      {WithFaults(R"([{"kind": "high resistance", "wire": "W5", "ohms": -3}])"),
       "x.json: field \"faults[0].ohms\": must be a number above 0, at most 1e+06"},
      {R"({"format": 1, "title": "T", "complaint": "C", "faults": [{"kind": "blown fuse",
          "part": "Fuse 11"}], "tools": ["spanner"]})",
       "x.json: field \"tools[0]\": must be \"test lamp\", \"voltmeter\", \"ohmmeter\", "
       "\"ammeter\" or \"diode test\""},
      {R"({"format": 1, "title": "T", "complaint": "C", "faults": [{"kind": "blown fuse",
          "part": "Fuse 11"}], "tools": ["ohmmeter"], "start": {"upper selector": 7}})",
       "x.json: field \"start.upper selector\": must be a whole number from -4 to 4"},
      {R"({"format": 1, "title": "T", "complaint": "C", "faults": [{"kind": "blown fuse",
          "part": "Fuse 11"}], "tools": ["ohmmeter"], "show flow": "no"})",
       "x.json: field \"show flow\": must be true or false"},
  };
  for (const auto& c : cases) {
    const TExerciseRead read = ReadExercise(QByteArray::fromStdString(c.text), "x.json");
    // The whole message is compared here, so a change in its wording must be made in the table
    // too.
    EXPECT_EQ(read.error.toStdString(), c.error) << c.text;
    // An exercise comes back exactly when there is no error, never both and never neither.
    EXPECT_EQ(read.exercise.has_value(), std::string(c.error).empty()) << c.text;
  }
  const TExerciseRead missing = ReadExerciseFile("/nonexistent/exercise.json");
  EXPECT_FALSE(missing.exercise.has_value());
  EXPECT_TRUE(missing.error.startsWith("/nonexistent/exercise.json: cannot be read"))
      << missing.error.toStdString();
}

TEST(Exercise, ScoreFollowsTheRules) {
  // Only the par and the hint prices are set, as the rest of the exercise plays no part in these
  // scores.
  TExercise exercise;
  exercise.par = 4;
  exercise.hints = {{"look", 10}, {"look harder", 25}};
  const TUnitState rest = ControlState(0, 0);
  // A tally lists the probes, the wrong calls, the hints taken by index, the final control state
  // and the battery. Hints 0, 1 and 1 cost 10 + 25, the repeat being free, which leaves 65.
  // ControlState(2, 0, 1) has two controls off zero at 10 points each, which leaves 80.
  const struct {
    const char* what;
    TAttemptTally attempt;
    int score;
  } cases[] = {
      {"at par, tidy", {4, 0, {}, rest, TBattery::Connected}, 100},
      {"twice the par's probes", {8, 0, {}, rest, TBattery::Connected}, 75},
      {"a wrong call halves", {4, 1, {}, rest, TBattery::Connected}, 50},
      {"two wrong calls", {4, 2, {}, rest, TBattery::Connected}, 25},
      {"hints cost their price, each once", {4, 0, {0, 1, 1}, rest, TBattery::Connected}, 65},
      {"two controls left away from rest",
       {4, 0, {}, ControlState(2, 0, 1), TBattery::Connected},
       80},
      {"the battery left disconnected", {4, 0, {}, rest, TBattery::Disconnected}, 90},
      {"never below 0", {40, 0, {0, 1}, ControlState(-4, 4, 3, 3), TBattery::Disconnected}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Score(exercise, c.attempt), c.score) << c.what;
}

// Every shipped exercise reads, has hints, and together they put in every kind of fault.
TEST(Exercise, ShippedExercisesCoverEveryFaultKind) {
  const QFileInfoList files = QDir(ExerciseFolder()).entryInfoList({"*.json"}, QDir::Files);
  // Without this, an empty or misplaced folder would skip the loop and pass all the checks inside
  // it.
  ASSERT_GE(files.size(), 10);
  std::set<TFaultKind> kinds;
  for (const QFileInfo& file : files) {
    const TExerciseRead read = ReadExerciseFile(file.filePath());
    ASSERT_TRUE(read.exercise.has_value()) << read.error.toStdString();
    EXPECT_FALSE(read.exercise->hints.empty()) << file.fileName().toStdString();
    for (const TFault& fault : read.exercise->faults) kinds.insert(fault.kind);
  }
  // The set holds each kind once, so its size equals the number of kinds only if none is left out.
  // A new fault kind therefore needs a shipped exercise that uses it.
  EXPECT_EQ(kinds.size(), static_cast<std::size_t>(FaultKindCount));
}

namespace {

// What a mechanic sees without a tool: which relays click, whether the clutch engages, which
// actuators run.
struct TSeen {
  // Compared as a whole: one relay, the clutch or one motor that differs is enough to rule a
  // suspect out before any probing.
  std::array<bool, 2> relays;
  bool clutch;
  std::array<bool, ActuatorCount> motors;
  bool operator==(const TSeen&) const = default;
};

TSeen Seen(const TSolution& solution) {
  return {solution.relayEnergised, solution.clutchEngaged, solution.motorDriven};
}

// A reading: NaN for "open".
using TReadings = std::vector<double>;

bool Agree(double a, double b, double tolerance) {
  // NaN compares false with everything, itself included, so without this line two open readings
  // would count as different. Open agrees with open only.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::abs(a - b) <= tolerance;
}

// The probe that splits the candidates most evenly: the one whose largest group of agreeing
// readings is smallest; -1 when no probe splits them.
int HalvingProbe(const std::vector<TReadings>& readings, const std::vector<int>& alive, int points,
                 double tolerance) {
  int best = -1;
  // Starts at the full count, so a point where all suspects read alike can never be chosen, and -1
  // is left when every point is like that.
  std::size_t bestLargest = alive.size();
  for (int point = 0; point < points; ++point) {
    std::vector<double> values;
    int open = 0;
    for (int c : alive) {
      if (std::isnan(readings[c][point])) {
        ++open;
      } else {
        values.push_back(readings[c][point]);
      }
    }
    std::sort(values.begin(), values.end());
    // Open readings form one group of their own; they are kept out of the sort, since NaN has no
    // place in an ordering.
    std::size_t largest = static_cast<std::size_t>(open);
    std::size_t run = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Neighbours in sorted order join a group when they lie within the tolerance. With 0.3, the
      // readings 0, 0.2, 0.4 and 12 give runs of 1, 2, 3 and 1, so the largest is 3. Groups are
      // chains: 0 and 0.4 share one though Agree would part them.
      run = i > 0 && values[i] - values[i - 1] <= tolerance ? run + 1 : 1;
      largest = std::max(largest, run);
    }
    // A strict comparison keeps the lowest-numbered point among equals, so the count of probes is
    // the same on every run.
    if (largest < bestLargest) {
      bestLargest = largest;
      best = point;
    }
  }
  return best;
}

// Probes one point at a time, each time where the remaining suspects split most evenly, and
// keeps the suspects whose reading agrees with the one taken. Returns the probes used.
int Halve(const std::vector<TReadings>& readings, const TReadings& truth, std::vector<int>& alive,
          double tolerance) {
  int probes = 0;
  // Ends as long as truth is the reading of a suspect still in alive. The chosen point then has a
  // suspect in another group, more than the tolerance away, and that one is removed. With a truth
  // from outside the list, a reading between two groups could remove nobody and the loop would go
  // on.
  while (alive.size() > 1) {
    const int point = HalvingProbe(readings, alive, static_cast<int>(truth.size()), tolerance);
    // The suspects left cannot be told apart with these readings; they stay in alive for the
    // caller to judge.
    if (point < 0) break;
    ++probes;
    std::erase_if(alive,
                  [&](int c) { return !Agree(readings[c][point], truth[point], tolerance); });
  }
  return probes;
}

}  // namespace

// A scripted mechanic, with only the exercise's tools, names each fault the exercise can put
// in: of every single fault the circuit can have, it keeps those that look the same (relays,
// clutch, moving actuators), then probes one point at a time with the voltmeter against
// ground, where the suspects split most evenly; then, where allowed and still needed, with the
// ohmmeter against ground, battery disconnected. What remains must be the fault put in.
TEST(Exercise, ShippedExercisesAreFair) {
  const TCircuit circuit;
  TSolver solver(circuit);
  // The voltmeter and ohmmeter readings are indexed by node, so every node of the circuit counts
  // as a point that can be probed.
  const int nodes = circuit.NodeCount();
  const QFileInfoList files = QDir(ExerciseFolder()).entryInfoList({"*.json"}, QDir::Files);
  for (const QFileInfo& file : files) {
    const TExerciseRead read = ReadExerciseFile(file.filePath());
    ASSERT_TRUE(read.exercise.has_value()) << read.error.toStdString();
    const TExercise& exercise = *read.exercise;
    ASSERT_TRUE(exercise.Allows(TTool::Voltmeter)) << file.fileName().toStdString();
    // Each turn asks for another of the exercise's faults by its number, so all draws are checked
    // and not just the first.
    for (std::size_t draw = 0; draw < exercise.faults.size(); ++draw) {
      const std::vector<TFault> put = exercise.FaultsFor(static_cast<unsigned>(draw));
      ASSERT_EQ(put.size(), 1u) << "the mechanic names one fault";
      const TFault& fault = put[0];
      const std::string what = file.fileName().toStdString() + ": " + DescribeFault(fault);
      const TUnitState& state = exercise.start;

      // Solves the circuit for the given faults and copies out the look and all voltages, so
      // nothing kept here depends on the solution once the solver is used again.
      auto voltages = [&](std::span<const TFault> faults) {
        const TSolution& solution = solver.Solve(state, faults);
        TReadings readings(nodes);
        for (int node = 0; node < nodes; ++node) {
          readings[node] = solution.Volts(node);
        }
        return std::make_pair(Seen(solution), readings);
      };
      const auto [seen, truth] = voltages(put);
      // The fault's own resistance goes into the list, since the fault put in must be among the
      // suspects for the last check to hold and for Halve to end.
      const std::vector<TFault> suspects = EverySingleFault(fault.ohms);
      std::vector<TReadings> readings(suspects.size());
      std::vector<int> alive;
      for (std::size_t s = 0; s < suspects.size(); ++s) {
        const std::array<TFault, 1> one{suspects[s]};
        auto [looks, values] = voltages(one);
        readings[s] = std::move(values);
        // readings keeps a row for every suspect, but alive holds only the indexes of those that
        // look right. Halve works through these indexes, so the rows need no removal.
        if (looks == seen) alive.push_back(static_cast<int>(s));
      }
      // Voltages within 0.3 V count as the same reading.
      int probes = Halve(readings, truth, alive, 0.3);
      if (alive.size() > 1 && exercise.Allows(TTool::Ohmmeter)) {
        auto resistances = [&](std::span<const TFault> faults) {
          TReadings values(nodes);
          const TBench faulty{state, faults, TBattery::Disconnected};
          for (int node = 0; node < nodes; ++node) {
            const TOhmmeterReading reading = Ohmmeter(solver, faulty, node, GroundNode);
            // On a logarithmic scale one tolerance serves small and large resistances alike. With
            // 0.05, 100 and 110 ohms agree (2.004 and 2.045), while 100 and 120 do not (2.004 and
            // 2.083). Adding 1 gives 0 for 0 ohms, where the logarithm alone has no finite value.
            // A reading of any other kind becomes NaN, as Agree expects for open.
            values[node] = reading.kind == TOhmmeterReading::TKind::Ohms
                               ? std::log10(1.0 + reading.ohms)
                               : NAN;
          }
          return values;
        };
        const TReadings ohmTruth = resistances(put);
        // Only suspects that survived the voltmeter get new readings. The other rows still hold
        // volts, which does no harm because Halve never looks at them.
        for (int s : alive) {
          const std::array<TFault, 1> one{suspects[s]};
          readings[s] = resistances(one);
        }
        probes += Halve(readings, ohmTruth, alive, 0.05);
      }
      std::vector<std::string> left;
      for (int s : alive) {
        // Entries that SameFault takes for the fault put in are not counted as rivals.
        if (!SameFault(suspects[s], fault)) left.push_back(DescribeFault(suspects[s]));
      }
      // The message is put together only when the check fails, and then left has an entry, so
      // front() is never called on an empty list.
      EXPECT_TRUE(left.empty()) << what << ": also " << left.front() << " (" << left.size()
                                << " more suspects)";
      // An empty left alone would also pass if every suspect had been ruled out, so the true fault
      // must be shown to have survived.
      EXPECT_TRUE(std::any_of(alive.begin(), alive.end(),
                              [&](int s) { return SameFault(suspects[s], fault); }))
          << what << ": the mechanic ruled the fault out";
      std::printf("%s: named in %d probes\n", what.c_str(), probes);
    }
  }
}

// The check a teacher runs on any exercise: turned from rest to its start setting, with the tools the exercise
// allows, each fault must be told apart from every other single fault and from a sound unit;
// where it cannot, the warning names the look-alikes and the tool that would tell them.
TEST(Fairness, ShippedExercisesAreFairAndLookAlikesAreNamed) {
  const TCircuit circuit;
  TSolver solver(circuit);
  const QFileInfoList files = QDir(ExerciseFolder()).entryInfoList({"*.json"}, QDir::Files);
  for (const QFileInfo& file : files) {
    const TExerciseRead read = ReadExerciseFile(file.filePath());
    ASSERT_TRUE(read.exercise.has_value()) << read.error.toStdString();
    // One failure is added for each warning, so a single run shows all the unfair exercises and
    // not just the first.
    for (const TLookAlikes& unfair : CheckFairness(solver, *read.exercise)) {
      ADD_FAILURE() << file.fileName().toStdString() << ": "
                    << FairnessWords(*read.exercise, unfair);
    }
  }

  struct TCase {
    const char* what;
    // Holds the exercise's JSON text itself, not a path; it goes to ReadExercise under the name
    // x.json.
    const char* file;
    std::vector<std::string> said;  // parts of the one warning; none: fair
  };
  // The cases come in pairs where the same fault and start setting turn from unfair to fair by
  // adding the tool the warning asks for: the ammeter for the relay coil, the ohmmeter for W52.
  // The last case puts two faults in together, and the warning must then compare W52 with the
  // other fault alone.
  const TCase cases[] = {
      {"a coil open and a relay stuck open differ by the coil's current alone",
       R"({"format": 1, "title": "T", "complaint": "C", "tools": ["test lamp", "voltmeter"],
           "faults": [{"kind": "relay coil open", "part": "Relay 2"}],
           "start": {"upper selector": 3}})",
       {"With the controls turned from rest to the start setting, with a test lamp and a "
        "voltmeter, Relay 2: coil open cannot be "
        "told from Relay 2: stuck open",
        ": allow the ammeter."}},
      {"the ammeter tells them apart",
       R"({"format": 1, "title": "T", "complaint": "C", "tools": ["voltmeter", "ammeter"],
           "faults": [{"kind": "relay coil open", "part": "Relay 2"}],
           "start": {"upper selector": 3}})",
       {}},
      {"a wire the start setting leaves dead looks like a sound unit to a voltmeter",
       R"({"format": 1, "title": "T", "complaint": "C", "tools": ["voltmeter"],
           "faults": [{"kind": "open wire", "wire": "W52"}], "start": {"upper selector": 1}})",
       {"with a voltmeter, W52: open wire cannot be told from a sound unit, ",
        ": allow the ohmmeter."}},
      {"an ohmmeter reads the wire from end to end",
       R"({"format": 1, "title": "T", "complaint": "C", "tools": ["voltmeter", "ohmmeter"],
           "faults": [{"kind": "open wire", "wire": "W52"}], "start": {"upper selector": 1}})",
       {}},
      {"of two faults put in together, each is weighed against the other alone",
       R"({"format": 1, "title": "T", "complaint": "C", "tools": ["voltmeter"],
           "faults": [{"kind": "open wire", "wire": "W52"}, {"kind": "blown fuse", "part": "Fuse 11"}]})",
       {"W52: open wire cannot be told from the other faults alone"}},
  };
  for (const TCase& c : cases) {
    const TExerciseRead read = ReadExercise(c.file, "x.json");
    ASSERT_TRUE(read.exercise.has_value()) << c.what << ": " << read.error.toStdString();
    const std::vector<TLookAlikes> unfair = CheckFairness(solver, *read.exercise);
    // A fair case has no warning to look into, so the loop moves on before unfair[0] is read
    // below.
    if (c.said.empty()) {
      EXPECT_TRUE(unfair.empty()) << c.what << ": " << FairnessWords(*read.exercise, unfair[0]);
      continue;
    }
    ASSERT_FALSE(unfair.empty()) << c.what;
    const std::string words = FairnessWords(*read.exercise, unfair[0]);
    // The expected parts are looked for anywhere in the first warning, so the names of further
    // look-alikes between them may change without breaking the test.
    for (const std::string& part : c.said) {
      EXPECT_NE(words.find(part), std::string::npos) << c.what << ": " << words;
    }
  }
}
