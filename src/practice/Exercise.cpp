/*
 * Turns the bytes of an exercise file into a TExercise, and works out the score of an attempt at
 * one. ReadExercise parses the JSON and gives its root object to a fresh TReader, which checks the
 * fields in a fixed order and remembers the first failure and the field it was in. If there was
 * one, the partly filled exercise is dropped and the error alone is returned. ScoreParts sets an
 * attempt's tally against the exercise's par, start and hints. The order of ToolNames and of
 * ControlRows ties names in the file to array positions, so neither can be rearranged alone.
 */
#include "practice/Exercise.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

#include "model/Names.h"
#include "platform/JsonFile.h"

namespace {

// Bounds that keep a hostile file from costing much.
constexpr int MaxFaults = 64;
constexpr int MaxHints = 32;
// Counted as QString counts, in UTF-16 units, before the conversion to UTF-8.
constexpr int MaxTextLength = 4000;
constexpr int MaxCost = 100;
constexpr int MaxPar = 100;
constexpr double MaxOhms = 1e6;

// The order must be that of TTool: ToolName looks a tool up by its value, and the reader sets
// exercise.tools at the position found here.
constexpr const char* ToolNames[ToolCount] = {"test lamp", "voltmeter", "ohmmeter", "ammeter",
                                              "diode test"};

// Reads one file and is then done with, since a failure is not cleared. A non-empty `what` is the
// sign of failure, so the message given to Fail must not be empty.
class TReader {
 public:
  QString field;
  QString what;

  bool Failed() const { return !what.isEmpty(); }
  // The first failure stays. Callers may read another field before they check Failed(), and a
  // later message must not hide the cause.
  void Fail(const QString& at, const QString& message) {
    if (Failed()) return;
    field = at;
    what = message;
  }

  // An optional field left out and a failure both return an empty string, so the caller has to ask
  // Failed() to tell them apart. A required field may be present and empty.
  std::string Text(const QJsonObject& object, const QString& path, const char* key, bool required) {
    const QJsonValue value = object.value(key);
    const QString at = FieldPath(path, key);
    if (value.isUndefined()) {
      if (required) Fail(at, "missing");
      return {};
    }
    if (!value.isString()) {
      Fail(at, "must be text");
      return {};
    }
    if (value.toString().size() > MaxTextLength) {
      Fail(at, QString("longer than %1 characters").arg(MaxTextLength));
      return {};
    }
    return value.toString().toStdString();
  }

  // Both bounds are included; 3.0 passes and 2.5 does not. A missing value or one that is not a
  // number fails the isDouble test. The range is checked while the value is still a double,
  // because converting one too large for an int is undefined.
  std::optional<int> Whole(const QJsonValue& value, const QString& at, int lowest, int highest) {
    const double number = value.toDouble(std::nan(""));
    if (!value.isDouble() || number != std::floor(number) || number < lowest || number > highest) {
      Fail(at, QString("must be a whole number from %1 to %2").arg(lowest).arg(highest));
      return std::nullopt;
    }
    return static_cast<int>(number);
  }

  // Reads the kind first, as it decides which other fields are needed: a wire, with ohms for a
  // high resistance, or a part, with a contact number for an open contact. Nothing is returned
  // once a failure is recorded.
  std::optional<TFault> Fault(const QJsonValue& value, const QString& at) {
    if (!value.isObject()) {
      Fail(at, "must be an object with a \"kind\"");
      return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const std::string kindName = Text(object, at, "kind", true);
    if (Failed()) return std::nullopt;
    const std::optional<TFaultKind> kind = FaultKindNamed(kindName);
    if (!kind) {
      Fail(at + ".kind",
           QString("unknown fault kind \"%1\"").arg(QString::fromStdString(kindName)));
      return std::nullopt;
    }
    TFault fault;
    fault.kind = *kind;
    if (OnWire(*kind)) {
      const std::string wire = Text(object, at, "wire", true);
      if (Failed()) return std::nullopt;
      const std::optional<int> number = WireNamed(wire);
      if (!number) {
        Fail(at + ".wire", QString::fromStdString(NoWireMessage(wire)));
        return std::nullopt;
      }
      fault.wire = *number;
      // Resistance may be left out, and the fault then keeps the default value of TFault.
      if (*kind == TFaultKind::HighResistance && object.contains("ohms")) {
        const QJsonValue ohms = object.value("ohms");
        if (!ohms.isDouble() || !(ohms.toDouble() > 0.0) || ohms.toDouble() > MaxOhms) {
          Fail(at + ".ohms", QString("must be a number above 0, at most %1").arg(MaxOhms));
          return std::nullopt;
        }
        fault.ohms = ohms.toDouble();
      }
    } else {
      const std::string partName = Text(object, at, "part", true);
      if (Failed()) return std::nullopt;
      const std::optional<TPartId> part = PartNamed(partName);
      if (!part) {
        Fail(at + ".part", QString::fromStdString(NoPartMessage(partName)));
        return std::nullopt;
      }
      fault.part = *part;
      if (*kind == TFaultKind::ContactOpen) {
        const std::optional<int> contact = Whole(object.value("contact"), at + ".contact", 0, 99);
        if (!contact) return std::nullopt;
        fault.contact = *contact;
      }
    }
    // Kind and place have each been found to exist by now; this asks whether they go together. An
    // empty text means that they do.
    const std::string misfit = FaultMisfit(fault);
    if (!misfit.empty()) {
      Fail(at, QString::fromStdString(misfit));
      return std::nullopt;
    }
    return fault;
  }

  // Returns at the first failure with whatever has been filled in so far, so the result is good
  // for use after Failed() has been found false.
  TExercise Exercise(const QJsonObject& root) {
    TExercise exercise;
    const QJsonValue format = root.value("format");
    if (format.isUndefined()) {
      Fail("format", "missing");
      return exercise;
    }
    // The format is settled before other fields are read, so a file in another format is told so
    // instead of being faulted for some field.
    if (!format.isDouble() || format.toDouble() != ExerciseFormat) {
      Fail("format", QString("must be %1 (this program reads format %1)").arg(ExerciseFormat));
      return exercise;
    }
    exercise.title = Text(root, "", "title", true);
    exercise.complaint = Text(root, "", "complaint", true);
    if (Failed()) return exercise;

    const QJsonValue faults = root.value("faults");
    if (!faults.isArray()) {
      Fail("faults", faults.isUndefined() ? "missing" : "must be a list");
      return exercise;
    }
    const QJsonArray faultList = faults.toArray();
    if (faultList.isEmpty()) {
      Fail("faults", "empty: an exercise needs at least one fault");
      return exercise;
    }
    if (faultList.size() > MaxFaults) {
      Fail("faults", QString("more than %1").arg(MaxFaults));
      return exercise;
    }
    // The loop ends at the first bad fault, so the error names the earliest one in the list.
    for (int i = 0; i < faultList.size() && !Failed(); ++i) {
      const std::optional<TFault> fault = Fault(faultList[i], QString("faults[%1]").arg(i));
      if (fault) exercise.faults.push_back(*fault);
    }
    if (Failed()) return exercise;

    const std::string pick = Text(root, "", "pick", false);
    if (Failed()) return exercise;
    // An exercise without "pick" puts in all its faults.
    if (pick.empty() || pick == "all") {
      exercise.pick = TFaultPick::All;
    } else if (pick == "one at random") {
      exercise.pick = TFaultPick::OneAtRandom;
    } else {
      Fail("pick", "must be \"all\" or \"one at random\"");
      return exercise;
    }

    const QJsonValue tools = root.value("tools");
    if (!tools.isArray() || tools.toArray().isEmpty()) {
      Fail("tools", tools.isUndefined() ? "missing" : "must be a list of at least one tool");
      return exercise;
    }
    const QJsonArray toolList = tools.toArray();
    // A tool listed twice sets the same flag again. The bound keeps a very long list from costing
    // time.
    for (int i = 0; i < toolList.size() && i < ToolCount * 4; ++i) {
      const QString name = toolList[i].toString();
      // An entry that is not text converts to an empty string here; the isString test below
      // refuses it.
      const auto found = std::find(std::begin(ToolNames), std::end(ToolNames), name.toStdString());
      if (!toolList[i].isString() || found == std::end(ToolNames)) {
        Fail(QString("tools[%1]").arg(i),
             "must be \"test lamp\", \"voltmeter\", \"ohmmeter\", \"ammeter\" or \"diode test\"");
        return exercise;
      }
      exercise.tools[found - std::begin(ToolNames)] = true;
    }

    const QJsonValue hints = root.value("hints");
    if (!hints.isUndefined()) {
      if (!hints.isArray() || hints.toArray().size() > MaxHints) {
        Fail("hints", QString("must be a list of at most %1").arg(MaxHints));
        return exercise;
      }
      const QJsonArray hintList = hints.toArray();
      for (int i = 0; i < hintList.size(); ++i) {
        const QString at = QString("hints[%1]").arg(i);
        if (!hintList[i].isObject()) {
          Fail(at, "must be an object with \"text\" and \"cost\"");
          return exercise;
        }
        const QJsonObject hint = hintList[i].toObject();
        THint read;
        read.text = Text(hint, at, "text", true);
        // The cost is read even when the text has failed; Fail then keeps the text's error, and
        // the check below covers both.
        const std::optional<int> cost = Whole(hint.value("cost"), at + ".cost", 0, MaxCost);
        if (Failed() || !cost) return exercise;
        read.cost = *cost;
        exercise.hints.push_back(std::move(read));
      }
    }

    const QJsonValue start = root.value("start");
    // By ControlRows: the selectors, then the levers; each named at most once.
    int controls[ControlRows.size()] = {};
    // Holds the key each control was named by. A second key that leads to the same row is refused
    // with the first one quoted, so that a control cannot get two start values.
    QString named[ControlRows.size()];
    if (!start.isUndefined()) {
      if (!start.isObject()) {
        Fail("start", "must be an object");
        return exercise;
      }
      const QJsonObject object = start.toObject();
      for (auto it = object.begin(); it != object.end(); ++it) {
        const QString at = FieldPath("start", it.key());
        const std::optional<TPartId> control = ControlNamed(it.key().toStdString());
        if (!control) {
          Fail(at, QString::fromStdString(NoControlMessage(it.key().toStdString())));
          return exercise;
        }
        // ControlRowOf points into ControlRows, so the difference of the pointers is the row's
        // index.
        const auto row = static_cast<std::size_t>(ControlRowOf(*control) - ControlRows.data());
        if (!named[row].isEmpty()) {
          Fail(at, QString("names the same control as \"%1\"").arg(named[row]));
          return exercise;
        }
        named[row] = it.key();
        const std::optional<int> value =
            Whole(it.value(), at, ControlLowest(*control), ControlHighest(*control));
        if (!value) return exercise;
        controls[row] = *value;
      }
    }
    // Controls the file does not name stay at 0. The four values are passed by position, in the
    // order of ControlRows.
    exercise.start = ControlState(controls[0], controls[1], controls[2], controls[3]);

    const QJsonValue flow = root.value("show flow");
    if (!flow.isUndefined()) {
      if (!flow.isBool()) {
        Fail("show flow", "must be true or false");
        return exercise;
      }
      exercise.showFlow = flow.toBool();
    }

    // Par is at least 1 when given, so the pace worked out from it in ScoreParts stays above zero.
    if (root.contains("par")) {
      const std::optional<int> par = Whole(root.value("par"), "par", 1, MaxPar);
      if (!par) return exercise;
      exercise.par = *par;
    }
    return exercise;
  }
};

}  // namespace

const char* ToolName(TTool tool) { return ToolNames[static_cast<int>(tool)]; }

// Any draw is valid: with 3 faults, a draw of 7 gives 7 % 3 = 1, the second fault. The check for
// an empty list also prevents a division by zero.
std::vector<TFault> TExercise::FaultsFor(unsigned draw) const {
  if (pick == TFaultPick::All || faults.empty()) return faults;
  return {faults[draw % faults.size()]};
}

TExerciseRead ReadExercise(const QByteArray& bytes, const QString& fileName) {
  TExerciseRead read;
  const TJsonObjectRead json =
      ParseJsonObject(bytes, fileName, "not an exercise (the file holds no JSON object)");
  if (!json.object) {
    read.error = json.error;
    return read;
  }
  TReader reader;
  TExercise exercise = reader.Exercise(*json.object);
  if (reader.Failed()) {
    read.error = FieldError(fileName, reader.field, reader.what);
    return read;
  }
  read.exercise = std::move(exercise);
  return read;
}

TExerciseRead ReadExerciseFile(const TFileName& path) {
  const TJsonBytes file = ReadJsonFile(path, "an exercise");
  if (!file.bytes) return {std::nullopt, file.error};
  return ReadExercise(*file.bytes, path.ShownBase());
}

// Adds up to 50 points for efficiency and 50 for tidiness, takes off the hints, then halves for
// each wrong call. With par 4, 8 probes, 2 faults found and 1 proven, efficiency is 50 * 0.5 * 1 /
// 2 = 12.5. One control left away makes tidiness 40, so 52.5. A hint costing 10 leaves 42.5, and
// one wrong call makes it 21.25, a total of 21.
TScoreParts ScoreParts(const TExercise& exercise, const TAttemptTally& attempt) {
  TScoreParts parts;
  // At least 1, as it is divided by below. Found is then held within the faults and proven within
  // the found, so neither share can exceed 1.
  const int faults = std::max(1, attempt.faults);
  const int found = std::clamp(attempt.found, 0, faults);
  const int proven = std::clamp(attempt.proven, 0, found);
  // Up to par there is no loss, which also keeps zero probes out of the division. Beyond it the
  // pace falls in proportion: par 4 with 16 probes gives 0.25.
  const double pace =
      attempt.probes <= exercise.par ? 1.0 : static_cast<double>(exercise.par) / attempt.probes;
  parts.efficiency = 50.0 * pace * proven / faults;
  int away = 0;
  // By ControlRows: the selectors, then the levers.
  const auto control = [](const TUnitState& state, std::size_t row) {
    return row < 2 ? static_cast<int>(state.selectors[row]) : static_cast<int>(state.levers[row - 2]);
  };
  for (std::size_t row = 0; row < ControlRows.size(); ++row) {
    const int left = control(attempt.end, row);
    // A control is tidy at 0 or where the exercise started it; any other position costs points and
    // is listed by name.
    if (left == 0 || left == control(exercise.start, row)) continue;
    ++away;
    parts.untidy.push_back(std::string(Part(ControlRows[row].part).name) + " at " +
                           std::to_string(left));
  }
  parts.batteryLeftOut = attempt.battery == TBattery::Disconnected;
  away += parts.batteryLeftOut ? 1 : 0;
  // Each thing left away costs 10, with a floor at 0, and the rest is scaled by the share of
  // faults found: 2 away and 1 of 2 found gives 30 / 2 = 15.
  parts.tidiness = std::max(0.0, 50.0 - 10.0 * away) * found / faults;
  double score = found == 0 ? 0.0 : parts.efficiency + parts.tidiness;
  std::vector<bool> taken(exercise.hints.size(), false);
  for (int hint : attempt.hintsTaken) {
    // An index outside the list is passed over, and a hint noted twice is charged once.
    if (hint < 0 || hint >= static_cast<int>(exercise.hints.size()) || taken[hint]) continue;
    taken[hint] = true;
    parts.hintCost += exercise.hints[hint].cost;
  }
  score -= parts.hintCost;
  parts.wrongCalls = attempt.wrongCalls;
  // The halving comes after the hints are taken off, and the order matters: 80 less 10, halved
  // twice, is 17.5, while halving first would leave 10. Once the score is at or below 0 there is
  // nothing left to halve.
  for (int call = 0; call < attempt.wrongCalls && score > 0.0; ++call) score /= 2.0;
  // Hints can cost more than was earned, so the total is held at 0. A half rounds up: 17.5 becomes
  // 18.
  parts.total = std::max(0, static_cast<int>(std::lround(score)));
  return parts;
}

int Score(const TExercise& exercise, const TAttemptTally& attempt) {
  return ScoreParts(exercise, attempt).total;
}
