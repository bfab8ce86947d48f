/*
 * Turns a saved state into JSON text and back, and moves that text to and from a file. Writing
 * goes from WriteStateFile through StateJson; reading goes from ReadStateFile through ParseState,
 * which checks the format number first and then lets StateOf take the fields one after another.
 * The checking helpers throw a TFault at the first bad field, and ParseState turns it into a
 * message, so a caller gets a complete state or an error. Both directions share the key and word
 * tables and KeyOf, so a change there affects reading and writing alike.
 */
#include "keep/StateFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <string>

#include "model/Names.h"
#include "model/WireTable.h"
#include "platform/JsonFile.h"
#include "view/Zoom.h"

namespace {

// The tables of keys and parts are read with the same index, which is also the index in
// TUnitState, so their order must match it.
constexpr const char* SelectorKeys[] = {"upper", "lower"};
constexpr TPartId SelectorParts[] = {TPartId::UpperSelector, TPartId::LowerSelector};
constexpr const char* LeverKeys[] = {"upper", "lower"};
constexpr TPartId LeverParts[] = {TPartId::UpperLever, TPartId::LowerLever};
constexpr TPartId RelayParts[] = {TPartId::Relay1, TPartId::Relay2};
// A relay's state (0, 1) as the file writes it: the file's own words, which stay as they are
// whatever the window calls the states.
constexpr const char* RelayWords[] = {"energised", "released"};
constexpr int HighestPosition = 9;

// The first thing found wrong in a file, in words ("field \"levers.upper\" ...").
class TFault {
 public:
  // Not a std::exception, so a handler for that type would not catch it; ParseState catches it by
  // its own type.
  explicit TFault(QString what) : what_(std::move(what)) {}
  const QString& What() const { return what_; }

 private:
  QString what_;
};

QString Field(const QString& path) { return QString("the field \"%1\"").arg(path); }

QJsonValue Required(const QJsonObject& object, const QString& key, const QString& path) {
  // A JSON null counts as present here; the type check that follows refuses it.
  const QJsonValue value = object.value(key);
  if (value.isUndefined()) throw TFault(Field(path) + " is missing");
  return value;
}

QJsonObject RequiredObject(const QJsonObject& object, const QString& key, const QString& path) {
  const QJsonValue value = Required(object, key, path);
  if (!value.isObject()) throw TFault(Field(path) + " must be an object ({...})");
  return value.toObject();
}

int WholeNumber(const QJsonValue& value, const QString& path, int lowest, int highest) {
  // JSON has one number type, so 3.0 passes as 3, while 3.5 and the text "3" are refused. The
  // range is checked before the cast to int, which would be undefined for a number too large for
  // it.
  const double number = value.toDouble(std::nan(""));
  if (!value.isDouble() || std::isnan(number) || number != std::floor(number) || number < lowest ||
      number > highest) {
    throw TFault(Field(path) +
                 QString(" must be a whole number from %1 to %2").arg(lowest).arg(highest));
  }
  return static_cast<int>(number);
}

// The key a relay or an actuator has in a file of `format`.
QString KeyOf(TPartId part, int format) {
  // Format 1 names a part by its member, later formats by PartKey. StateOf passes the file's
  // format and StateJson the current one, so files of format 1 stay readable.
  return format == 1 ? QString(Part(part).member) : QString(PartKey(part));
}

TSavedState StateOf(const QJsonObject& root, int format) {
  TSavedState saved;
  TUnitState& unit = saved.unit;

  const QJsonObject selectors = RequiredObject(root, "selectors", "selectors");
  for (int i = 0; i < 2; ++i) {
    const QString key = SelectorKeys[i];
    unit.selectors[i] = static_cast<std::int16_t>(
        WholeNumber(Required(selectors, key, "selectors." + key), "selectors." + key,
                    ControlLowest(SelectorParts[i]), ControlHighest(SelectorParts[i])));
  }
  const QJsonObject levers = RequiredObject(root, "levers", "levers");
  for (int i = 0; i < 2; ++i) {
    const QString key = LeverKeys[i];
    unit.levers[i] = static_cast<std::uint8_t>(
        WholeNumber(Required(levers, key, "levers." + key), "levers." + key,
                    ControlLowest(LeverParts[i]), ControlHighest(LeverParts[i])));
  }
  const QJsonObject relays = RequiredObject(root, "relays", "relays");
  for (int i = 0; i < 2; ++i) {
    const QString key = KeyOf(RelayParts[i], format);
    const QString path = "relays." + key;
    // A value that is not text matches neither word and ends in the same message as an unknown
    // word.
    const QString word = Required(relays, key, path).toString();
    if (word == RelayWords[0]) {
      unit.relays[i] = 0;
    } else if (word == RelayWords[1]) {
      unit.relays[i] = 1;
    } else {
      throw TFault(Field(path) +
                   QString(" must be \"%1\" or \"%2\"").arg(RelayWords[0], RelayWords[1]));
    }
  }
  const QJsonObject actuators = RequiredObject(root, "actuators", "actuators");
  for (TPartId id : AllActuators) {
    const QString key = KeyOf(id, format);
    const QString path = "actuators." + key;
    const QJsonObject actuator = RequiredObject(actuators, key, path);
    unit.positions[ActuatorIndex(id)] =
        static_cast<std::int16_t>(WholeNumber(Required(actuator, "position", path + ".position"),
                                              path + ".position", 0, HighestPosition));
    unit.targets[ActuatorIndex(id)] = static_cast<std::int16_t>(WholeNumber(
        Required(actuator, "target", path + ".target"), path + ".target", 0, HighestPosition));
    // Worked out from the fields: position 3 with target 5 means that an actuator is still on its
    // way.
    if (unit.positions[ActuatorIndex(id)] != unit.targets[ActuatorIndex(id)]) unit.stepping = true;
  }

  // Stepping goes on where a target differs; the file may also say that it was still on (the
  // tick that finds every actuator arrived had not come yet).
  if (const QJsonValue stepping = root.value("stepping"); !stepping.isUndefined()) {
    if (!stepping.isBool()) throw TFault(Field("stepping") + " must be true or false");
    // The file can switch stepping on but not off: false is overruled when an actuator is away
    // from its target.
    unit.stepping = unit.stepping || stepping.toBool();
  }

  // How the window showed it: optional, each with its default.
  if (const QJsonValue pinned = root.value("pinnedWire");
      !pinned.isUndefined() && !pinned.isNull()) {
    // Null, as StateJson writes it for no wire, leaves the default; 0 is accepted too.
    saved.pinnedWire = WholeNumber(pinned, "pinnedWire", 0, WireCount);
  }
  if (const QJsonValue paused = root.value("paused"); !paused.isUndefined()) {
    if (!paused.isBool()) throw TFault(Field("paused") + " must be true or false");
    saved.paused = paused.toBool();
  }
  if (const QJsonValue zoom = root.value("zoom"); !zoom.isUndefined()) {
    const double value = zoom.toDouble(std::nan(""));
    // Asks for a value inside the limits and negates that, so NaN, which fails both comparisons,
    // is refused as well.
    if (!zoom.isDouble() || !(value >= Zoom::Minimum && value <= Zoom::Maximum)) {
      throw TFault(
          Field("zoom") +
          QString(" must be a number from %1 to %2").arg(Zoom::Minimum).arg(Zoom::Maximum));
    }
    saved.zoom = value;
  }
  return saved;
}

// Adds the final full stop, so `what` comes without one.
QString Message(const QString& fileName, const QString& what) {
  return QString("Cannot open the state file \"%1\": %2.").arg(fileName, what);
}

}  // namespace

QByteArray StateJson(const TSavedState& saved) {
  const TUnitState& unit = saved.unit;
  QJsonObject selectors;
  QJsonObject levers;
  QJsonObject relays;
  for (int i = 0; i < 2; ++i) {
    selectors[SelectorKeys[i]] = unit.selectors[i];
    levers[LeverKeys[i]] = unit.levers[i];
    // Values above 1 are written as "released", which keeps the index inside RelayWords.
    relays[KeyOf(RelayParts[i], TSavedState::Format)] =
        RelayWords[std::min<int>(unit.relays[i], 1)];
  }
  QJsonObject actuators;
  for (TPartId id : AllActuators) {
    actuators[KeyOf(id, TSavedState::Format)] =
        QJsonObject{{"position", unit.Position(id)}, {"target", unit.Target(id)}};
  }
  QJsonObject root{{"format", TSavedState::Format},
                   {"selectors", selectors},
                   {"levers", levers},
                   {"relays", relays},
                   {"actuators", actuators},
                   {"stepping", unit.stepping},
                   {"paused", saved.paused},
                   {"zoom", saved.zoom}};
  // The key is written even with no wire pinned, as null, which reading takes as absent.
  root["pinnedWire"] = saved.pinnedWire > 0 ? QJsonValue(saved.pinnedWire) : QJsonValue();
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

TStateRead ParseState(const QByteArray& bytes, const QString& fileName) {
  TStateRead read;
  const TJsonObjectRead json = ParseJsonObject(bytes, fileName, "it holds no JSON object ({...})");
  if (!json.object) {
    read.error = Message(fileName, json.problem);
    return read;
  }
  const QJsonObject& root = *json.object;
  try {
    const QJsonValue formatValue = Required(root, "format", "format");
    const double format = formatValue.toDouble(0);
    if (!formatValue.isDouble() || format < 1 || format != std::floor(format)) {
      throw TFault(Field("format") + " must be a whole number from 1 up");
    }
    // Refused before the other fields are looked at, so a newer file gets this reason and not a
    // complaint about some field it lays out differently.
    if (format > TSavedState::Format) {
      throw TFault(QString("it is of format %1, and this program reads format %2 and earlier")
                       .arg(format)
                       .arg(TSavedState::Format));
    }
    // Assigned when StateOf has returned, so a fault halfway leaves no half-read state behind.
    read.state = StateOf(root, static_cast<int>(format));
  } catch (const TFault& fault) {
    read.error = Message(fileName, fault.What());
  }
  return read;
}

TStateRead ReadStateFile(const TFileName& path) {
  const QString name = path.ShownBase();
  const TJsonBytes file = ReadJsonFile(path, "a state file");
  if (!file.bytes) {
    // "Cannot open the state file "x": is a folder, not a file."
    return {std::nullopt,
            Message(name, file.reason.isEmpty() ? file.problem : file.reason.toLower())};
  }
  return ParseState(*file.bytes, name);
}

QString WriteStateFile(const TFileName& path, const TSavedState& state) {
  const QString error = WriteUserFile(path, StateJson(state));
  // An empty string means success, as with WriteUserFile.
  if (error.isEmpty()) return {};
  return QString("Cannot save the state file \"%1\": %2.").arg(path.ShownBase(), error);
}
