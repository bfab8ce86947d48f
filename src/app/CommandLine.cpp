#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <cstdio>
#include <cstring>
#include <exception>

#include "keep/StateFile.h"
#include "model/ACUmodellmodul.h"
#include "model/ModelUnit.h"

namespace {

// The model's host without a window: no sounds, no timers, nothing to show.
class TQuietHost : public TModelHost {
 public:
  void PlaySound(TSound) override {}
  void StopSound(TSound) override {}
  void RewindSound(TSound) override {}
  void SetStepTimerEnabled(bool) override {}
  void SetCursor(TCursorShape) override {}
  void PictureChanged() override {}
};

int Fail(const QString& message) {
  std::fprintf(stderr, "acu-wiring: %s\n", message.toLocal8Bit().constData());
  return 1;
}

}  // namespace

bool AsksForExport(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--export") == 0 || std::strncmp(argv[i], "--export=", 9) == 0) {
      return true;
    }
  }
  return false;
}

TCommandLine ParseCommandLine(const QStringList& arguments) {
  TCommandLine result;
  QCommandLineParser parser;
  const QCommandLineOption state("state", "Open this state file.", "file");
  const QCommandLineOption exportTo("export", "Write the picture to this file and end.", "file");
  const QCommandLineOption scale("scale", "The PNG's scale, 1 to 4.", "n", "1");
  const QCommandLineOption legend("legend", "Put the legend beside the picture.");
  const QCommandLineOption caption("caption", "Put a caption in words beside the picture.");
  const QCommandLineOption codes("cable-codes", "Write the cable codes on the wires.");
  const QCommandLineOption blackAndWhite("black-and-white", "Draw SVG and PDF without colour.");
  const QCommandLineOption lesson("lesson", "Start this lesson in the window.", "file");
  const QCommandLineOption exercise("exercise", "Start this fault-finding exercise in the window.",
                                    "file");
  parser.addOptions(
      {state, exportTo, scale, legend, caption, codes, blackAndWhite, lesson, exercise});
  parser.addPositionalArgument("state-file", "Open this state file.");
  if (!parser.parse(arguments)) {
    result.error = parser.errorText();
    return result;
  }
  const QStringList positional = parser.positionalArguments();
  if (positional.size() > 1 || (positional.size() == 1 && parser.isSet(state))) {
    result.error = "give one state file";
    return result;
  }
  result.stateFile = parser.isSet(state) ? parser.value(state) : positional.value(0);
  result.exportFile = parser.value(exportTo);
  result.lessonFile = parser.value(lesson);
  result.exerciseFile = parser.value(exercise);
  bool whole = false;
  result.options.scale = parser.value(scale).toInt(&whole);
  if (!whole || result.options.scale < 1 || result.options.scale > 4) {
    result.error =
        QString("--scale must be a whole number from 1 to 4, not \"%1\"").arg(parser.value(scale));
  }
  if (result.exportFile.isEmpty()) {
    for (const QCommandLineOption* option : {&scale, &legend, &caption, &codes, &blackAndWhite}) {
      if (parser.isSet(*option)) {
        result.error = QString("--%1 needs --export").arg(option->names().front());
      }
    }
  }
  result.options.legend = parser.isSet(legend) ? TShow::With : TShow::Without;
  result.options.caption = parser.isSet(caption) ? TShow::With : TShow::Without;
  result.options.cableCodes = parser.isSet(codes) ? TShow::With : TShow::Without;
  result.options.ink = parser.isSet(blackAndWhite) ? TInk::BlackAndWhite : TInk::Colour;
  return result;
}

int ExportWithoutWindow(const TCommandLine& commandLine) {
  if (!commandLine.error.isEmpty()) return Fail(commandLine.error);
  std::optional<TSavedState> saved;
  if (!commandLine.stateFile.isEmpty()) {
    const TStateRead read = ReadStateFile(commandLine.stateFile);
    if (!read.state) return Fail(read.error);
    saved = read.state;
  }
  try {
    TQuietHost host;
    TACUmodell model(host);
    TModelUnit unit(model);
    TPictureOptions options = commandLine.options;
    if (saved) {
      unit.Restore(saved->unit);
      options.pinnedWire = saved->pinnedWire;
    } else {
      unit.Compose();
    }
    const QString error = WritePicture(unit, commandLine.exportFile, options);
    if (!error.isEmpty()) return Fail(error);
  } catch (const std::exception& error) {
    return Fail(QString::fromUtf8(error.what()));
  }
  return 0;
}
