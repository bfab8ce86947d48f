/*
 * Turns the program's arguments into one checked TCommandLine and carries out the tasks that need
 * no window. Gather splits the arguments into options, values and positional names;
 * ParseCommandLine then takes the modes in a fixed order and refuses combinations that do not fit.
 * A refusal leaves ask as it stood, so error has to be looked at before ask, as the four functions
 * ending in WithoutWindow do first. Those functions return the exit status, and Fail writes their
 * one-line message. The Options table serves both the lookup and the help text.
 */
#include "app/CommandLine.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <exception>

#include "app/AboutUnit.h"
#include "app/WorksheetSource.h"
#include "circuit/Circuit.h"
#include "circuit/Solver.h"
#include "keep/StateFile.h"
#include "model/ACUmodellmodul.h"
#include "model/ModelUnit.h"
#include "practice/ClassResults.h"
#include "practice/Exercise.h"
#include "practice/Fairness.h"
#include "practice/Results.h"

namespace {

// Hands the status back unchanged, so that a caller can report and leave in one statement: return
// Fail(message, status).
int Fail(const QString& message, int status) {
  std::fprintf(stderr, "acu-wiring: %s\n", message.toUtf8().constData());
  return status;
}

// The values serve as indexes into TGiven's arrays and into the Options table, so a new option
// needs its row at the same position there. Count stays last: it sizes the arrays and ends the
// loops over the options.
enum class TOption {
  State,
  Export,
  Scale,
  Legend,
  Caption,
  CableCodes,
  WireNumbers,
  BlackAndWhite,
  Lesson,
  Exercise,
  Set,
  CheckExercise,
  Worksheet,
  Gradebook,
  Out,
  Help,
  Version,
  Count
};

// A null valueName makes the option a switch: Gather then refuses a value for it, and the help
// prints the bare name.
struct TOptionRow {
  TOption option;
  const char* name;       // after "--"
  const char* valueName;  // nullptr: a switch without a value
  const char* help;
};

// The options as --help lists them.
constexpr TOptionRow Options[] = {
    {TOption::State, "state", "FILE", "the state file to open (the same as STATE-FILE)"},
    {TOption::Export, "export", "FILE", "write the picture to FILE (.png, .svg or .pdf) and end"},
    {TOption::Scale, "scale", "N", "the PNG's scale, 1 to 4 (PNG only; 1 if not given)"},
    {TOption::Legend, "legend", nullptr, "put the legend beside the picture"},
    {TOption::Caption, "caption", nullptr, "put a caption in words beside the picture"},
    {TOption::CableCodes, "cable-codes", nullptr, "write the cable codes on the wires"},
    {TOption::WireNumbers, "wire-numbers", nullptr, "write each wire's number on it"},
    {TOption::BlackAndWhite, "black-and-white", nullptr, "draw for paper without colour"},
    {TOption::Lesson, "lesson", "FILE",
     "start this lesson in the window (with --worksheet: its worksheet)"},
    {TOption::Exercise, "exercise", "FILE",
     "start this fault-finding exercise in the window (with --worksheet: its worksheet)"},
    {TOption::Set, "set", "FILE", "walk through this set of exercises and lessons in the window"},
    {TOption::CheckExercise, "check-exercise", "FILE",
     "say whether the exercise's faults can be told apart with its tools, and end"},
    {TOption::Worksheet, "worksheet", "FILE",
     "write the worksheet (PDF) of the --exercise or --lesson, and end"},
    {TOption::Gradebook, "gradebook", "FOLDER",
     "merge every results file in FOLDER into a gradebook's CSV (with --out), and end"},
    {TOption::Out, "out", "FILE", "the gradebook's CSV to write (with --gradebook)"},
    {TOption::Help, "help", nullptr, "print this help and end (also -h)"},
    {TOption::Version, "version", nullptr, "print the program's version and end"},
};

// The options Qt's application takes for itself (with one dash or two).
bool IsApplicationOption(QByteArrayView name) {
  // The names stand without dashes because Gather strips them first. A match does not make the
  // argument acceptable to Gather, which still returns an error; it only sets applicationOption so
  // that the caller can tell this case from a plain mistake. For example, --style=fusion gives the
  // name "style", which is not in Options but is found here.
  for (const char* own : {"platform",
                          "platformpluginpath",
                          "platformtheme",
                          "plugin",
                          "qwindowgeometry",
                          "geometry",
                          "qwindowtitle",
                          "title",
                          "qwindowicon",
                          "icon",
                          "display",
                          "name",
                          "reverse",
                          "session",
                          "style",
                          "stylesheet",
                          "widgetcount",
                          "nograb",
                          "dograb",
                          "sync",
                          "qmljsdebugger",
                          "testability",
                          "visual",
                          "ncols",
                          "cmap",
                          "graphicssystem",
                          "fn",
                          "font",
                          "bg",
                          "background",
                          "fg",
                          "foreground",
                          "btn",
                          "button",
                          "im",
                          "inputstyle"}) {
    // The whole name has to match; a shortened one is not recognised.
    if (name == own) return true;
  }
  return false;
}

// Looks for the exact name, so "wire" does not find wire-numbers. Null means that the option is
// not one of the program's own.
const TOptionRow* FindOption(QByteArrayView name) {
  for (const TOptionRow& row : Options) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

QString Dashed(const TOptionRow& row) { return QString("--%1").arg(row.name); }

// What one pass over the arguments found: each option at most once, with its value.
struct TGiven {
  // Both arrays are indexed by TOption. A value stays empty for a switch and for an option that
  // was not given, so Has is the test for whether an option is present.
  std::array<bool, static_cast<size_t>(TOption::Count)> set{};
  std::array<QByteArray, static_cast<size_t>(TOption::Count)> value{};
  std::vector<QByteArray> positional;
  bool applicationOption = false;  // the option that stopped the reading is the application's

  bool Has(TOption option) const { return set[static_cast<size_t>(option)]; }
  const QByteArray& Value(TOption option) const { return value[static_cast<size_t>(option)]; }
};

// Reads the arguments into `given`; returns what is wrong, or "".
QString Gather(const std::vector<QByteArray>& arguments, TGiven& given) {
  bool optionsEnd = false;
  // Starts at 1 because the first argument is the program's name.
  for (size_t i = 1; i < arguments.size(); ++i) {
    const QByteArray& argument = arguments[i];
    // A lone "-" counts as a name, and so does an empty argument, since it does not start with a
    // dash; ParseCommandLine refuses the empty one later. After "--", names that begin with a dash
    // are taken as they are.
    if (optionsEnd || argument == "-" || !argument.startsWith('-')) {
      given.positional.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnd = true;
      continue;
    }
    QByteArrayView name;
    std::optional<QByteArray> inlineValue;
    const qsizetype equals = argument.indexOf('=');
    if (argument.startsWith("--")) {
      // For --scale=2 the equals sign is at 7, so the name is the 5 bytes from position 2,
      // "scale", and the value is what follows position 7, "2". Without an equals sign the name
      // runs to the end of the argument. The first equals sign is the one that counts, so a file
      // name may contain others.
      name = QByteArrayView(argument).sliced(2, (equals < 0 ? argument.size() : equals) - 2);
      if (equals >= 0) inlineValue = argument.mid(equals + 1);
    } else if (argument == "-h") {
      name = "help";
    } else {
      // One dash: only -h is ours.
      name = QByteArrayView(argument).sliced(1, (equals < 0 ? argument.size() : equals) - 1);
      // Any single-dash argument other than -h ends the reading here, so short switches cannot be
      // run together.
      given.applicationOption = IsApplicationOption(name);
      return QString("Unknown option '%1'.").arg(ShownBytes(QByteArrayView(argument).sliced(1)));
    }
    const TOptionRow* row = FindOption(name);
    if (row == nullptr) {
      given.applicationOption = IsApplicationOption(name);
      return QString("Unknown option '%1'.").arg(ShownBytes(name));
    }
    const auto index = static_cast<size_t>(row->option);
    // Checked before the value is read, so a second --state is refused even when it repeats the
    // same file.
    if (given.set[index]) return QString("%1 is given more than once").arg(Dashed(*row));
    given.set[index] = true;
    if (row->valueName == nullptr) {
      // This tests whether an equals sign was there, not whether text followed it: --legend= is
      // refused just like --legend=yes.
      if (inlineValue) return QString("Unexpected value after '%1'.").arg(Dashed(*row));
      continue;
    }
    if (!inlineValue) {
      if (i + 1 >= arguments.size()) return QString("Missing value after '%1'.").arg(Dashed(*row));
      // The next argument is taken as the value whatever it looks like: in "--state --legend" the
      // file is named "--legend". Moving i on keeps the loop from reading it again as an option.
      inlineValue = arguments[++i];
    }
    // Covers both forms, --out= and --out followed by an empty argument. The code after Gather
    // relies on this: an option that takes a value and is present has a value that is not empty.
    if (inlineValue->isEmpty()) {
      return QString("%1 is given an empty value").arg(Dashed(*row));
    }
    given.value[index] = *inlineValue;
  }
  return {};
}

// Works only while the rows of Options follow the order of TOption: Scale has the value 2 and its
// row is the third.
const TOptionRow& Row(TOption option) { return Options[static_cast<size_t>(option)]; }

}  // namespace

// Gather's errors come first, so --help beside an unknown option is still an error. Help and then
// version win over the remaining checks, which means that --help with otherwise conflicting
// options prints the help. The modes that stand apart from the window follow, each returning at
// its end; what is left is the window or an export, which share the code for the state file and
// the picture options.
TCommandLine ParseCommandLine(const std::vector<QByteArray>& arguments) {
  TCommandLine result;
  TGiven given;
  result.error = Gather(arguments, given);
  if (!result.error.isEmpty()) {
    result.applicationOption = given.applicationOption;
    return result;
  }
  if (given.Has(TOption::Help)) {
    result.ask = TCommandLine::TAsk::Help;
    return result;
  }
  if (given.Has(TOption::Version)) {
    result.ask = TCommandLine::TAsk::Version;
    return result;
  }
  // Returns a copy of the result with the error filled in; fields set before the failure stay in
  // it.
  const auto fail = [&result](const QString& error) {
    result.error = error;
    return result;
  };
  if (given.Has(TOption::CheckExercise)) {
    // Goes through the options in TOption's order, so with several extra ones the message names
    // the first in that order, not the first typed. With --lesson and --legend both given, it
    // names --legend.
    for (int o = 0; o < static_cast<int>(TOption::Count); ++o) {
      const auto option = static_cast<TOption>(o);
      if (option != TOption::CheckExercise && given.Has(option)) {
        return fail(
            QString("--check-exercise is given alone, not with %1").arg(Dashed(Row(option))));
      }
    }
    if (!given.positional.empty())
      return fail("--check-exercise is given alone, without a state file");
    result.ask = TCommandLine::TAsk::CheckExercise;
    result.exerciseFile = TFileName::FromNative(given.Value(TOption::CheckExercise));
    return result;
  }
  // --out is tested here too, so that giving it without --gradebook is refused rather than
  // ignored.
  if (given.Has(TOption::Gradebook) || given.Has(TOption::Out)) {
    if (!given.Has(TOption::Gradebook)) return fail("--out needs --gradebook");
    if (!given.Has(TOption::Out)) return fail("--gradebook needs --out FILE");
    for (int o = 0; o < static_cast<int>(TOption::Count); ++o) {
      const auto option = static_cast<TOption>(o);
      if (option != TOption::Gradebook && option != TOption::Out && given.Has(option)) {
        return fail(QString("--gradebook is given with --out alone, not with %1")
                        .arg(Dashed(Row(option))));
      }
    }
    if (!given.positional.empty()) return fail("--gradebook is given without a state file");
    result.ask = TCommandLine::TAsk::Gradebook;
    result.gradebookFolder = TFileName::FromNative(given.Value(TOption::Gradebook));
    result.gradebookFile = TFileName::FromNative(given.Value(TOption::Out));
    return result;
  }
  if (given.Has(TOption::Worksheet)) {
    for (int o = 0; o < static_cast<int>(TOption::Count); ++o) {
      const auto option = static_cast<TOption>(o);
      if (option != TOption::Worksheet && option != TOption::Exercise &&
          option != TOption::Lesson && given.Has(option)) {
        return fail(QString("--worksheet is given with --exercise or --lesson only, not with %1")
                        .arg(Dashed(Row(option))));
      }
    }
    if (!given.positional.empty()) return fail("--worksheet is given without a state file");
    // Equal means both or neither, and both cases are refused; exactly one of the two passes.
    if (given.Has(TOption::Exercise) == given.Has(TOption::Lesson)) {
      return fail("--worksheet needs one --exercise or one --lesson");
    }
    result.ask = TCommandLine::TAsk::Worksheet;
    result.worksheetFile = TFileName::FromNative(given.Value(TOption::Worksheet));
    // One of these two names is left empty, and WorksheetWithoutWindow picks the source by testing
    // whether exerciseFile is empty.
    result.exerciseFile = TFileName::FromNative(given.Value(TOption::Exercise));
    result.lessonFile = TFileName::FromNative(given.Value(TOption::Lesson));
    return result;
  }
  // The state file may come by position or through --state, but not both ways at once, even if the
  // names agree.
  if (given.positional.size() > 1 || (given.positional.size() == 1 && given.Has(TOption::State))) {
    return fail("give one state file");
  }
  if (given.positional.size() == 1 && given.positional.front().isEmpty()) {
    return fail("the state file's name is empty");
  }
  // With no state file given the name is empty, which ExportWithoutWindow takes to mean that the
  // unit is composed without restoring anything.
  result.stateFile = TFileName::FromNative(given.Has(TOption::State)  ? given.Value(TOption::State)
                                           : given.positional.empty() ? QByteArray()
                                                                      : given.positional.front());
  result.lessonFile = TFileName::FromNative(given.Value(TOption::Lesson));
  result.exerciseFile = TFileName::FromNative(given.Value(TOption::Exercise));
  result.setFile = TFileName::FromNative(given.Value(TOption::Set));
  // A set may still be combined with --lesson; only the pair of set and exercise is refused.
  if (given.Has(TOption::Set) && given.Has(TOption::Exercise)) {
    return fail("--set and --exercise each start practice: give one of them");
  }
  if (given.Has(TOption::Scale)) {
    bool whole = false;
    result.options.scale = QString::fromUtf8(given.Value(TOption::Scale)).toInt(&whole);
    // The flag catches text that is not a whole number, such as "2.5", and the range catches the
    // rest, such as "0" or "5".
    if (!whole || result.options.scale < 1 || result.options.scale > 4) {
      return fail(QString("--scale must be a whole number from 1 to 4, not \"%1\"")
                      .arg(ShownBytes(given.Value(TOption::Scale))));
    }
  }
  result.options.legend = given.Has(TOption::Legend) ? TShow::With : TShow::Without;
  result.options.caption = given.Has(TOption::Caption) ? TShow::With : TShow::Without;
  result.options.cableCodes = given.Has(TOption::CableCodes) ? TShow::With : TShow::Without;
  result.options.wireNumbers = given.Has(TOption::WireNumbers) ? TShow::With : TShow::Without;
  result.options.ink = given.Has(TOption::BlackAndWhite) ? TInk::BlackAndWhite : TInk::Colour;

  // Options the chosen mode would leave unused.
  if (!given.Has(TOption::Export)) {
    // The picture options mean nothing to the window, so each is refused by name instead of being
    // dropped silently.
    for (const TOption option :
         {TOption::Scale, TOption::Legend, TOption::Caption, TOption::CableCodes,
          TOption::WireNumbers, TOption::BlackAndWhite}) {
      if (given.Has(option)) return fail(QString("%1 needs --export").arg(Dashed(Row(option))));
    }
    return result;
  }
  result.ask = TCommandLine::TAsk::Export;
  result.exportFile = TFileName::FromNative(given.Value(TOption::Export));
  for (const TOption option : {TOption::Lesson, TOption::Exercise, TOption::Set}) {
    if (given.Has(option)) {
      return fail(QString("%1 starts in the window, and --export writes a picture without one: "
                          "give one of them")
                      .arg(Dashed(Row(option))));
    }
  }
  const std::optional<TPictureFormat> format = PictureFormatOf(result.exportFile);
  // A file name that gives no known format is not refused at this point; only a recognised SVG or
  // PDF makes --scale an error.
  if (format && *format != TPictureFormat::Png && given.Has(TOption::Scale)) {
    return fail("--scale is for a PNG; an SVG or a PDF has no scale");
  }
  return result;
}

TCommandLine ParseCommandLine(int argc, char** argv) {
  std::vector<QByteArray> arguments;
  for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i]);
  return ParseCommandLine(arguments);
}

// encodeName turns text into the bytes the system uses for file names, so the same parser serves
// both kinds of input.
TCommandLine ParseCommandLine(const QStringList& arguments) {
  std::vector<QByteArray> encoded;
  for (const QString& argument : arguments) encoded.push_back(QFile::encodeName(argument));
  return ParseCommandLine(encoded);
}

QString CommandLineHelp() {
  QString help =
      "Usage:\n"
      "  acu-wiring [STATE-FILE] [--lesson FILE] [--exercise FILE | --set FILE]\n"
      "      Opens the window (in the saved state, when a state file is given) and starts the\n"
      "      lesson, the fault-finding exercise or the set of them.\n"
      "  acu-wiring [--state STATE-FILE] --export OUT.png|OUT.svg|OUT.pdf [--scale N]\n"
      "             [--legend] [--caption] [--cable-codes] [--wire-numbers]\n"
      "             [--black-and-white]\n"
      "      Writes a picture of the diagram without a window, and ends.\n"
      "  acu-wiring --worksheet OUT.pdf --exercise FILE | --lesson FILE\n"
      "      Writes a worksheet for a class: the diagram in black and white, the questions\n"
      "      and an empty table of readings, then the answer key on pages of its own.\n"
      "  acu-wiring --check-exercise FILE\n"
      "      Says whether a mechanic with the exercise's tools can tell each fault it puts in\n"
      "      from every other single fault, and from a sound unit, with the controls turned\n"
      "      from rest to its start setting.\n"
      "  acu-wiring --gradebook RESULTS-FOLDER --out GRADES.csv\n"
      "      Merges every results file in the folder into a CSV a school gradebook imports.\n"
      "\n"
      "Options:\n";
  for (const TOptionRow& row : Options) {
    QString left = Dashed(row);
    if (row.valueName != nullptr) left += QString(" ") + row.valueName;
    // A width of -18 pads on the right to at least 18 characters and does not cut. "--exercise
    // FILE" has 15 and gets three spaces, while "--check-exercise FILE" has 21 and pushes its help
    // text to the right.
    help += QString("  %1 %2\n").arg(left, -18).arg(row.help);
  }
  help +=
      "\n"
      "Each option may be given once, with a value that is not empty, and only where it is\n"
      "used: the window's options without --export, the picture's with it.\n"
      "\n"
      "Exit status: 0 when done; 1 when a file could not be read or written; 2 when the\n"
      "command line cannot be followed; 3 when --check-exercise finds a fault that cannot be\n"
      "told apart. What went wrong is said in one line on the standard error stream.\n";
  return help;
}

// Reads the raw arguments without Gather, because the answer is needed before the application
// exists. It decides nothing but that question; the full checks belong to ParseCommandLine.
bool NeedsNoScreen(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) break;
    for (const char* name :
         {"--export", "--worksheet", "--check-exercise", "--gradebook", "--help", "-h",
          "--version"}) {
      const size_t length = std::strlen(name);
      // The character after the name must end the argument or be an equals sign, so --export and
      // --export=a.png match but --exported does not. Reading argv[i][length] stays within the
      // string, since the comparison has already found that many characters.
      if (std::strncmp(argv[i], name, length) == 0 &&
          (argv[i][length] == '\0' || argv[i][length] == '=')) {
        return true;
      }
    }
  }
  return false;
}

int ExportWithoutWindow(const TCommandLine& commandLine) {
  if (!commandLine.error.isEmpty()) return Fail(commandLine.error, UsageStatus);
  // Stays empty when no state file is given; this later decides between Restore and Compose.
  std::optional<TSavedState> saved;
  if (!commandLine.stateFile.IsEmpty()) {
    const TStateRead read = ReadStateFile(commandLine.stateFile);
    if (!read.state) return Fail(read.error, FailedStatus);
    saved = read.state;
  }
  // An exception derived from std::exception thrown while the model is built, restored or drawn
  // becomes a message and FailedStatus instead of ending the program.
  try {
    TQuietHost host;
    TACUmodell model(host);
    TModelUnit unit(model);
    TPictureOptions options = commandLine.options;
    // Composed at the picture's scale from the start (a PNG's; a drawing takes 2 or 3).
    const std::optional<TPictureFormat> format = PictureFormatOf(commandLine.exportFile);
    // Set before Restore or Compose, so that the unit is not first composed at another scale. A
    // PNG uses the requested scale, an SVG 2, and anything else 3, including a name without a
    // known format, because an empty optional equals neither value.
    unit.SetRenderScale(format == TPictureFormat::Png   ? options.scale
                        : format == TPictureFormat::Svg ? 2
                                                        : 3);
    if (saved) {
      unit.Restore(saved->unit);
      // The pinned wire is kept in the saved state beside the unit, not in it, so it has to be
      // carried over to the picture's options separately.
      options.pinnedWire = saved->pinnedWire;
    } else {
      unit.Compose();
    }
    const QString error = WritePicture(unit, commandLine.exportFile, options);
    if (!error.isEmpty()) return Fail(error, FailedStatus);
  } catch (const std::exception& error) {
    return Fail(QString::fromUtf8(error.what()), FailedStatus);
  }
  return 0;
}

// The verdict goes to standard output and failures to standard error. A readable exercise ends
// with 0 when CheckFairness returns nothing, and otherwise with UnfairStatus after one line for
// each entry.
int CheckExerciseWithoutWindow(const TCommandLine& commandLine) {
  if (!commandLine.error.isEmpty()) return Fail(commandLine.error, UsageStatus);
  const TExerciseRead read = ReadExerciseFile(commandLine.exerciseFile);
  if (!read.exercise) return Fail(read.error, FailedStatus);
  const TCircuit circuit;
  TSolver solver(circuit);
  const std::vector<TLookAlikes> unfair = CheckFairness(solver, *read.exercise);
  // Kept in a variable because constData points into it, and the printf calls below use that
  // pointer.
  const QByteArray name = commandLine.exerciseFile.Shown().toUtf8();
  if (unfair.empty()) {
    std::printf(
        "%s: fair: with %s, each fault it puts in can be told from every other single "
        "fault and from a sound unit, with the controls turned from rest to the start setting.\n",
        name.constData(), ToolListWords(*read.exercise).c_str());
    return 0;
  }
  for (const TLookAlikes& lookAlikes : unfair) {
    std::printf("%s: %s\n", name.constData(), FairnessWords(*read.exercise, lookAlikes).c_str());
  }
  return UnfairStatus;
}

int GradebookWithoutWindow(const TCommandLine& commandLine) {
  if (!commandLine.error.isEmpty()) return Fail(commandLine.error, UsageStatus);
  const QString folder = QFile::decodeName(commandLine.gradebookFolder.Native());
  const TResultsRead read = ReadResultsFolders({folder});
  // Problems are printed but do not stop the merge or change the exit status: the lines that could
  // be read still go into the CSV.
  for (const QString& problem : read.problems) {
    std::fprintf(stderr, "acu-wiring: %s\n", problem.toUtf8().constData());
  }
  // Tested after the problems are printed, so they are seen in this case too, and before the
  // writing, so that a wrong folder does not leave an empty gradebook behind.
  if (!QFileInfo(folder).isDir()) return FailedStatus;
  const QString error = WriteUserFile(commandLine.gradebookFile, GradebookCsv(ClassTable(read.lines)));
  if (!error.isEmpty()) {
    return Fail(QString("%1: cannot be written (%2)").arg(commandLine.gradebookFile.Shown(), error),
                FailedStatus);
  }
  return 0;
}

int WorksheetWithoutWindow(const TCommandLine& commandLine) {
  if (!commandLine.error.isEmpty()) return Fail(commandLine.error, UsageStatus);
  // ParseCommandLine has made sure that exactly one of the two files was given, so an empty
  // exercise name means a lesson.
  const TWorksheetRead read = commandLine.exerciseFile.IsEmpty()
                                  ? WorksheetFromLesson(commandLine.lessonFile)
                                  : WorksheetFromExercise(commandLine.exerciseFile);
  if (!read.source) return Fail(read.error, FailedStatus);
  const QString error = WriteWorksheetOf(*read.source, commandLine.worksheetFile);
  if (!error.isEmpty()) return Fail(error, FailedStatus);
  return 0;
}
