/*
 * Turns the bytes of a lesson file into a TLesson, or into one error message. ReadLessonFile
 * fetches the bytes, ReadLesson parses them to a JSON object, and TReader walks that object from
 * the root through its steps to their waits, checks and settings. The reader's methods do not stop
 * at an error: they record it in the shared `fault` and return an empty or partial value, so the
 * lesson they build may be used only while `fault` is unset. ReadLesson tests it once at the end
 * and hands out either the lesson or the message.
 */
#include "lessons/LessonFile.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

#include "model/Names.h"
#include "platform/JsonFile.h"

namespace {

// Bounds that keep a hostile file from costing much.
constexpr int MaxSteps = 200;
constexpr int MaxListLength = 128;
// Counted with QString::size, that is in UTF-16 units, so a character outside the basic plane,
// such as an emoji, counts as two.
constexpr int MaxTextLength = 4000;
constexpr int MaxPauseMs = 60000;

// What went wrong, and where (a field path such as "steps[2].wait.control").
struct TFault {
  QString field;
  QString what;
};

// Reads one lesson. Use a new reader for each file: `fault` is not cleared between calls. Each
// method takes the path of the field it reads, and extends it for nested values, so that a message
// can name the exact place.
class TReader {
 public:
  // Empty as long as all that was read is usable; once set, whatever the methods returned must be
  // thrown away.
  std::optional<TFault> fault;

  // Keeps the first fault only. Callers may therefore go on after a failure and even report a
  // follow-on problem without hiding the cause: a faulty statement in "state" is reported as such,
  // not as the empty list it leaves behind.
  void Fail(const QString& field, const QString& what) {
    if (!fault) fault = TFault{field, what};
  }

  // A required or optional string of at most MaxTextLength characters.
  std::string Text(const QJsonObject& object, const QString& path, const char* key, bool required) {
    const QJsonValue value = object.value(key);
    // An absent optional text reads as empty, without a fault; a null or a number is present and
    // so fails the next test, required or not.
    if (value.isUndefined()) {
      if (required) Fail(Join(path, key), "missing");
      return {};
    }
    if (!value.isString()) {
      Fail(Join(path, key), "must be text");
      return {};
    }
    if (value.toString().size() > MaxTextLength) {
      Fail(Join(path, key), QString("longer than %1 characters").arg(MaxTextLength));
      return {};
    }
    return value.toString().toStdString();
  }

  // Accepts numbers without a fraction between both bounds, ends included: with 0 to 9, 3 and 3.0
  // pass, while 3.5, 10 and "3" fail. An absent value is no number and fails too, so callers with
  // an optional field must ask for its presence first.
  std::optional<int> Whole(const QJsonValue& value, const QString& field, int lowest, int highest) {
    const double number = value.toDouble(std::nan(""));
    // The range is tested on the double, before the cast: converting a double that does not fit in
    // an int is undefined.
    if (!value.isDouble() || number != std::floor(number) || number < lowest || number > highest) {
      Fail(field, QString("must be a whole number from %1 to %2").arg(lowest).arg(highest));
      return std::nullopt;
    }
    return static_cast<int>(number);
  }

  // Finds a part by its name. A value that is no text takes the same road to the fault as an
  // unknown name.
  std::optional<TPartId> PartOf(const QJsonValue& value, const QString& field) {
    const std::string name = value.toString().toStdString();
    const std::optional<TPartId> part = value.isString() ? PartNamed(name) : std::nullopt;
    if (!part) Fail(field, QString::fromStdString(NoPartMessage(name)));
    return part;
  }

  // Like PartOf, but takes only the names ControlNamed knows, so that the result can be asked for
  // its lowest and highest value.
  std::optional<TPartId> ControlOf(const QJsonValue& value, const QString& field) {
    const std::string name = value.toString().toStdString();
    const std::optional<TPartId> part = value.isString() ? ControlNamed(name) : std::nullopt;
    if (!part) Fail(field, QString::fromStdString(NoControlMessage(name)));
    return part;
  }

  // Reports no fault, unlike PartOf and ControlOf: in "highlight" and "click" a name that is no
  // wire may still be a part, so the caller decides what a miss means.
  static std::optional<int> WireOf(const QJsonValue& value) {
    return value.isString() ? WireNamed(value.toString().toStdString()) : std::nullopt;
  }

  // {"control": "Upper selector", "value": 1}
  std::optional<TControlValue> Setting(const QJsonValue& value, const QString& field) {
    if (!value.isObject()) {
      Fail(field, "must be an object with \"control\" and \"value\"");
      return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const std::optional<TPartId> control =
        ControlOf(object.value("control"), Join(field, "control"));
    // The control has to be known first, because the range its value is held to depends on it.
    if (!control) return std::nullopt;
    const std::optional<int> setting = Whole(object.value("value"), Join(field, "value"),
                                             ControlLowest(*control), ControlHighest(*control));
    if (!setting) return std::nullopt;
    return TControlValue{*control, *setting};
  }

  // Reads what a step waits for. The keys are tried in a fixed order and the first one present
  // decides the kind: an object with both "control" and "event" is read as a control wait, and its
  // "event" is ignored. A new kind must therefore be placed with care among the tests below.
  TLessonWait Wait(const QJsonValue& value, const QString& field) {
    TLessonWait wait;
    // No wait, null and "next" all mean the same: the default TLessonWait, which the learner
    // passes by going on.
    if (value.isUndefined() || value.isNull()) return wait;
    if (value.isString() && value.toString() == "next") return wait;
    if (!value.isObject()) {
      Fail(field,
           "must be \"next\" or an object with \"event\", \"control\", \"state\", \"trace\", "
           "\"click\", \"choices\" or \"clickWire\"");
      return wait;
    }
    const QJsonObject object = value.toObject();
    if (object.contains("state")) {
      wait.kind = TWaitKind::State;
      wait.state = Checks(object, field, "state");
      // Without this an empty list would count as reached at once, since no statement in it can
      // fail.
      if (wait.state.empty()) Fail(Join(field, "state"), "must be a list of at least one statement");
      return wait;
    }
    if (object.contains("trace") || object.contains("click")) {
      // "trace" wins when both are given. It takes a wire only, while "click" takes a wire or a
      // part.
      const char* key = object.contains("trace") ? "trace" : "click";
      const QJsonValue picked = object.value(key);
      wait.kind = TWaitKind::Pick;
      // Either `wire` or `part` is filled, not both. TLessonRun tells the two apart by `wire`,
      // where 0 stands for a pick of a part.
      if (const std::optional<int> wire = WireOf(picked)) {
        wait.wire = *wire;
      } else if (std::string(key) == "trace") {
        Fail(Join(field, key),
             QString::fromStdString(NoWireMessage(picked.toString().toStdString())));
      } else {
        wait.part = PartOf(picked, Join(field, key));
      }
      return wait;
    }
    if (object.contains("choices")) {
      wait.kind = TWaitKind::Choice;
      const QJsonArray choices = List(object, field, "choices");
      bool right = false;
      for (qsizetype i = 0; i < choices.size(); ++i) {
        const QString entry = FieldPath(Join(field, "choices"), i);
        if (!choices[i].isObject()) {
          Fail(entry, "must be an object with \"text\"");
          return wait;
        }
        const QJsonObject choice = choices[i].toObject();
        TLessonChoice read;
        read.text = Text(choice, entry, "text", true);
        read.why = Text(choice, entry, "why", false);
        if (choice.contains("right")) {
          // The type is tested because toBool gives false for anything that is no boolean:
          // "right": "yes" would silently become a wrong choice.
          if (!choice.value("right").isBool()) {
            Fail(Join(entry, "right"), "must be true or false");
            return wait;
          }
          read.right = choice.value("right").toBool();
        }
        // One right choice is enough; several may be marked right.
        right = right || read.right;
        wait.choices.push_back(std::move(read));
      }
      // A list that List refused arrives here empty, but its own fault was recorded first and
      // stays the one reported.
      if (choices.size() < 2) {
        Fail(Join(field, "choices"), "must be a list of at least two choices");
      } else if (!right) {
        Fail(Join(field, "choices"), "has no choice marked \"right\": true");
      }
      return wait;
    }
    if (object.contains("clickWire")) {
      wait.kind = TWaitKind::WireQuestion;
      const QJsonValue about = object.value("clickWire");
      if (!about.isObject() || !about.toObject().value("live").isBool()) {
        Fail(Join(field, "clickWire"), "must be an object with \"live\": true or false");
        return wait;
      }
      // The question is kept as a wire check with no wire named yet; TLessonRun::AnswerWire puts
      // the learner's wire into a copy of it and judges that.
      TLessonCheck check;
      check.kind = TCheckKind::Wire;
      check.holds = about.toObject().value("live").toBool();
      wait.state.push_back(check);
      // "among" is optional: left out, `wires` stays empty and a wire from the whole diagram may
      // be the answer.
      const QJsonArray among = List(object, field, "among");
      for (qsizetype i = 0; i < among.size(); ++i) {
        if (const std::optional<int> wire = WireOf(among[i])) {
          wait.wires.push_back(*wire);
        } else {
          Fail(FieldPath(Join(field, "among"), i),
               QString::fromStdString(NoWireMessage(among[i].toString().toStdString())));
        }
      }
      return wait;
    }
    if (object.contains("control")) {
      // The kind is set only with a usable setting; otherwise Setting has already recorded the
      // fault.
      if (const std::optional<TControlValue> setting = Setting(object, field)) {
        wait.kind = TWaitKind::Control;
        wait.control = *setting;
      }
      return wait;
    }
    if (!object.contains("event")) {
      Fail(field,
           "needs \"event\", \"control\", \"state\", \"trace\", \"click\", \"choices\" or "
           "\"clickWire\"");
      return wait;
    }
    const std::optional<TUnitEventKind> kind =
        EventKindNamed(object.value("event").toString().toStdString());
    if (!kind) {
      Fail(Join(field, "event"),
           QString("\"%1\" is no event of the unit").arg(object.value("event").toString()));
      return wait;
    }
    wait.kind = TWaitKind::Event;
    wait.event = *kind;
    // "part" and "to" narrow the event down. Left out, they stay empty and match whatever part or
    // value the event brings.
    if (object.contains("part")) wait.part = PartOf(object.value("part"), Join(field, "part"));
    if (object.contains("to")) wait.to = Whole(object.value("to"), Join(field, "to"), -9, 9);
    return wait;
  }

  // Reads one statement about the unit, for a "state" wait or a step's "check". As in Wait, the
  // first key present decides the kind. Each return of nullopt follows a recorded fault, so
  // callers can drop the entry without a message of their own.
  std::optional<TLessonCheck> Check(const QJsonValue& value, const QString& field) {
    if (!value.isObject()) {
      Fail(field, "must be an object");
      return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    TLessonCheck check;
    // Insists on a boolean that is there: a missing "energised" or "live" is a fault and not taken
    // as false.
    const auto flag = [&](const char* key) -> std::optional<bool> {
      if (!object.value(key).isBool()) {
        Fail(Join(field, key), "must be true or false");
        return std::nullopt;
      }
      return object.value(key).toBool();
    };
    if (object.contains("relay")) {
      const std::optional<TPartId> relay = PartOf(object.value("relay"), Join(field, "relay"));
      if (!relay) return std::nullopt;
      // PartOf accepts parts of every kind. The kind matters because the run uses this part's
      // index to look into the unit's relay states, where another part's index would pick an
      // unrelated entry.
      if (Part(*relay).kind != TPartKind::Relay) {
        Fail(Join(field, "relay"), "is no relay");
        return std::nullopt;
      }
      const std::optional<bool> energised = flag("energised");
      if (!energised) return std::nullopt;
      check.kind = TCheckKind::Relay;
      check.part = *relay;
      check.holds = *energised;
      return check;
    }
    if (object.contains("wire")) {
      const std::optional<int> wire = WireOf(object.value("wire"));
      if (!wire) {
        Fail(Join(field, "wire"),
             QString::fromStdString(NoWireMessage(object.value("wire").toString().toStdString())));
        return std::nullopt;
      }
      const std::optional<bool> live = flag("live");
      if (!live) return std::nullopt;
      check.kind = TCheckKind::Wire;
      check.wire = *wire;
      check.holds = *live;
      return check;
    }
    if (object.contains("actuator")) {
      const std::optional<TPartId> actuator =
          PartOf(object.value("actuator"), Join(field, "actuator"));
      if (!actuator) return std::nullopt;
      if (Part(*actuator).kind != TPartKind::Actuator) {
        Fail(Join(field, "actuator"), "is no actuator");
        return std::nullopt;
      }
      const std::optional<int> position =
          Whole(object.value("position"), Join(field, "position"), 0, 9);
      if (!position) return std::nullopt;
      check.kind = TCheckKind::Actuator;
      check.part = *actuator;
      check.value = *position;
      return check;
    }
    if (object.contains("control")) {
      const std::optional<TControlValue> setting = Setting(object, field);
      if (!setting) return std::nullopt;
      check.kind = TCheckKind::Control;
      check.part = setting->control;
      check.value = setting->value;
      return check;
    }
    if (object.contains("rest")) {
      const std::optional<bool> rest = flag("rest");
      if (!rest) return std::nullopt;
      check.kind = TCheckKind::Rest;
      check.holds = *rest;
      return check;
    }
    Fail(field, "needs \"relay\", \"wire\", \"actuator\", \"control\" or \"rest\"");
    return std::nullopt;
  }

  // A JSON array of at most MaxListLength entries (absent: empty).
  QJsonArray List(const QJsonObject& object, const QString& path, const char* key) {
    // An absent list and a refused one both come back empty; only `fault` tells them apart.
    const QJsonValue value = object.value(key);
    if (value.isUndefined()) return {};
    if (!value.isArray()) {
      Fail(Join(path, key), "must be a list");
      return {};
    }
    if (value.toArray().size() > MaxListLength) {
      Fail(Join(path, key), QString("has more than %1 entries").arg(MaxListLength));
      return {};
    }
    return value.toArray();
  }

  // Statements that fail to read are left out, so the result can be shorter than the list in the
  // file, but then a fault is set.
  std::vector<TLessonCheck> Checks(const QJsonObject& object, const QString& field,
                                   const char* key) {
    std::vector<TLessonCheck> read;
    const QJsonArray checks = List(object, field, key);
    for (qsizetype i = 0; i < checks.size(); ++i) {
      if (auto check = Check(checks[i], FieldPath(Join(field, key), i))) read.push_back(*check);
    }
    return read;
  }

  TLessonStep Step(const QJsonValue& value, const QString& field) {
    TLessonStep step;
    if (!value.isObject()) {
      Fail(field, "must be an object");
      return step;
    }
    const QJsonObject object = value.toObject();
    step.title = Text(object, field, "title", true);
    step.text = Text(object, field, "text", true);
    step.nudge = Text(object, field, "nudge", false);
    const QJsonArray highlight = List(object, field, "highlight");
    for (qsizetype i = 0; i < highlight.size(); ++i) {
      const QString entry = FieldPath(Join(field, "highlight"), i);
      // A wire name is tried first and without a fault; only when PartOf finds no part either is
      // the entry reported.
      if (const std::optional<int> wire = WireOf(highlight[i])) {
        step.wires.push_back(*wire);
      } else if (const std::optional<TPartId> part = PartOf(highlight[i], entry)) {
        step.parts.push_back(*part);
      }
    }
    step.wait = Wait(object.value("wait"), Join(field, "wait"));
    if (object.contains("action"))
      step.action = Setting(object.value("action"), Join(field, "action"));
    // Asked for first, because Whole would report an absent pause as a fault.
    if (object.contains("pause")) {
      step.pauseMs = Whole(object.value("pause"), Join(field, "pause"), 0, MaxPauseMs).value_or(0);
    }
    if (object.contains("answer"))
      step.answer = Setting(object.value("answer"), Join(field, "answer"));
    step.checks = Checks(object, field, "check");
    if (object.contains("motion")) {
      if (!object.value("motion").isBool()) {
        Fail(Join(field, "motion"), "must be true or false");
      } else {
        step.motion = object.value("motion").toBool();
      }
    }
    return step;
  }

  // The top level. A fault in the format, the title, the summary or the start does not end the
  // method, but it keeps the steps from being read.
  TLesson Lesson(const QJsonObject& root) {
    TLesson lesson;
    const QJsonValue format = root.value("format");
    if (format.isUndefined()) {
      Fail("format", "missing");
    } else if (format.toDouble() != LessonFormat) {
      Fail("format", QString("is %1; this program reads format %2")
                         .arg(format.toVariant().toString())
                         .arg(LessonFormat));
    }
    lesson.title = Text(root, {}, "title", true);
    lesson.summary = Text(root, {}, "summary", false);
    const QJsonValue start = root.value("start");
    if (!start.isUndefined()) {
      if (!start.isObject()) {
        Fail("start", "must be an object of controls and their values");
      } else {
        const QJsonObject controls = start.toObject();
        for (auto it = controls.begin(); it != controls.end(); ++it) {
          const QString field = "start." + it.key();
          // The key is the control's name: {"start": {"Upper selector": 1}} sets that control to
          // 1. Controls left out are not listed in `start`, and the run leaves them at their
          // present values.
          const std::optional<TPartId> control = ControlOf(it.key(), field);
          if (!control) break;
          if (const std::optional<int> value =
                  Whole(it.value(), field, ControlLowest(*control), ControlHighest(*control))) {
            lesson.start.push_back({*control, *value});
          }
        }
      }
    }
    const QJsonValue steps = root.value("steps");
    if (!steps.isArray() || steps.toArray().isEmpty()) {
      Fail("steps", "must be a list of at least one step");
    } else if (steps.toArray().size() > MaxSteps) {
      Fail("steps", QString("has more than %1 steps").arg(MaxSteps));
    } else {
      const QJsonArray list = steps.toArray();
      // Stops at the first faulty step: if step 3 of 200 is wrong, the other 197 are not read.
      for (qsizetype i = 0; i < list.size() && !fault; ++i) {
        lesson.steps.push_back(Step(list[i], FieldPath("steps", i)));
      }
    }
    return lesson;
  }

 private:
  static QString Join(const QString& path, const char* key) { return FieldPath(path, key); }
};

}  // namespace

// Works on bytes alone, without touching the disk; `fileName` serves only for the messages. The
// result holds either a lesson or an error.
TLessonRead ReadLesson(const QByteArray& bytes, const QString& fileName) {
  TLessonRead read;
  const TJsonObjectRead json =
      ParseJsonObject(bytes, fileName, "not a lesson (the file holds no JSON object)");
  if (!json.object) {
    read.error = json.error;
    return read;
  }
  TReader reader;
  TLesson lesson = reader.Lesson(*json.object);
  // The lesson may be half filled here, so it is dropped whole.
  if (reader.fault) {
    read.error = FieldError(fileName, reader.fault->field, reader.fault->what);
    return read;
  }
  read.lesson = std::move(lesson);
  return read;
}

// Adds the reading from disk to ReadLesson; a failure there is passed on with the message
// ReadJsonFile gave.
TLessonRead ReadLessonFile(const TFileName& path) {
  const TJsonBytes file = ReadJsonFile(path, "a lesson");
  if (!file.bytes) return {std::nullopt, file.error};
  return ReadLesson(*file.bytes, path.ShownBase());
}
