// Users' files: reading only regular files and never more than the limit, saving whole or not
// at all, appending whole lines. A full disk is made with a file-size limit (RLIMIT_FSIZE),
// which needs no privileges; the write then fails with EFBIG as it would with ENOSPC.
#include "platform/UserFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <string>

#include "practice/Exercise.h"
#include "keep/StateFile.h"
#include "lessons/LessonFile.h"

namespace {

QByteArray Contents(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<cannot be read>";
  return file.readAll();
}

void Put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// The names in a folder, hidden ones too (a temporary file left behind would show here).
QStringList Names(const QString& folder) {
  return QDir(folder).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// While it lives, no file may grow beyond `bytes` (a disk with that much room), and the
// signal that would end the program is ignored, as the program ignores it.
class TFullDisk {
 public:
  explicit TFullDisk(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFullDisk() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  TFullDisk(const TFullDisk&) = delete;
  TFullDisk& operator=(const TFullDisk&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

// A listening socket at `path`, closed when it goes.
class TSocketFile {
 public:
  explicit TSocketFile(const QString& path) : descriptor_(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::strncpy(address.sun_path, native.constData(), sizeof address.sun_path - 1);
    bound_ = bind(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~TSocketFile() { close(descriptor_); }
  TSocketFile(const TSocketFile&) = delete;
  TSocketFile& operator=(const TSocketFile&) = delete;
  bool Bound() const { return bound_; }

 private:
  int descriptor_;
  bool bound_ = false;
};

}  // namespace

TEST(UserFileNames, ShowUtf8AsItStandsAndOtherBytesAsEscapes) {
  const std::pair<QByteArray, const char*> cases[] = {
      {"/home/ann/sheet 3.acu-state", "/home/ann/sheet 3.acu-state"},
      {"/tmp/\xc3\xa9t\xc3\xa9.png", "/tmp/\xc3\xa9t\xc3\xa9.png"},  // UTF-8 "été"
      {"\xff\xfe-latin1-\xe9.acu-state", "\\xff\\xfe-latin1-\\xe9.acu-state"},
      {"\xe9t\xe9-\xff.png", "\\xe9t\\xe9-\\xff.png"},
      {"cut-\xe2\x82.txt", "cut-\\xe2\\x82.txt"},  // a sequence cut short
      {"\xc0\xaf", "\\xc0\\xaf"},                  // an overlong slash
  };
  for (const auto& [bytes, shown] : cases) {
    EXPECT_EQ(TFileName::FromNative(bytes).Shown().toStdString(), shown);
  }
  const TFileName name = TFileName::FromNative("/data/\xff/w\xe9.PNG");
  EXPECT_EQ(name.ShownBase().toStdString(), "w\\xe9.PNG");
  EXPECT_EQ(name.ShownFolder().toStdString(), "/data/\\xff");
  EXPECT_EQ(name.Suffix().toStdString(), "png");
  // Text names are encoded as the system encodes them, and come back the same.
  EXPECT_EQ(TFileName(QString("s\u00e4tt.acu-state")).Native(),
            QByteArray("s\xc3\xa4tt.acu-state"));
  EXPECT_TRUE(TFileName::FromNative("rel/x").Absolute().Native().startsWith('/'));
  EXPECT_EQ(TFileName::FromNative("/abs/x").Absolute().Native(), QByteArray("/abs/x"));
}

TEST(UserFileRead, OnlyRegularFilesAndNeverMoreThanTheLimit) {
  QTemporaryDir folder;
  const QString fifo = folder.filePath("pipe");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString socketPath = folder.filePath("socket");
  TSocketFile socketFile(socketPath);
  Put(folder.filePath("ten"), "0123456789");

  struct TCase {
    QString name;
    qint64 limit;
    TFileRead::TProblem problem;
    const char* says;  // the reason, or the bytes read
  };
  const TCase cases[] = {
      {folder.filePath("ten"), 10, TFileRead::TProblem::None, "0123456789"},
      {folder.filePath("ten"), 9, TFileRead::TProblem::TooLarge, ""},
      {folder.filePath("none"), 10, TFileRead::TProblem::CannotRead, "No such file or directory"},
      {folder.path(), 10, TFileRead::TProblem::CannotRead, "Is a folder, not a file"},
      // A named pipe would hold the program in open() for good; a device such as /dev/zero
      // has no size and no end.
      {fifo, 10, TFileRead::TProblem::CannotRead, "Is a named pipe, not a file"},
      {"/dev/zero", 1 << 20, TFileRead::TProblem::CannotRead, "Is a device, not a file"},
      {"/dev/null", 10, TFileRead::TProblem::CannotRead, "Is a device, not a file"},
      {socketPath, 10, TFileRead::TProblem::CannotRead, "Is a socket, not a file"},
      {"", 10, TFileRead::TProblem::CannotRead, "No such file or directory"},
  };
  for (const TCase& test : cases) {
    if (test.name == socketPath && !socketFile.Bound()) continue;
    const TFileRead read = ReadUserFile(test.name, test.limit);
    EXPECT_EQ(read.problem, test.problem) << test.name.toStdString();
    if (test.problem == TFileRead::TProblem::CannotRead) {
      EXPECT_EQ(read.reason.toStdString(), test.says) << test.name.toStdString();
    } else {
      EXPECT_EQ(read.bytes.toStdString(), test.says) << test.name.toStdString();
    }
  }
}

TEST(UserFileRead, EachReaderRefusesDevicesPipesAndFoldersNamingTheFile) {
  QTemporaryDir folder;
  const QString fifo = folder.filePath("class.acu-state");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString subfolder = folder.filePath("lesson.json");
  ASSERT_TRUE(QDir().mkdir(subfolder));
  const auto state = [](const QString& path) { return ReadStateFile(path).error; };
  const auto lesson = [](const QString& path) { return ReadLessonFile(path).error; };
  const auto exercise = [](const QString& path) { return ReadExerciseFile(path).error; };
  const std::tuple<std::function<QString(const QString&)>, QString, const char*, const char*>
      cases[] = {
          {state, "/dev/zero", "\"zero\"", "is a device, not a file"},
          {state, fifo, "\"class.acu-state\"", "is a named pipe, not a file"},
          {lesson, "/dev/zero", "/dev/zero", "Is a device, not a file"},
          {lesson, fifo, "class.acu-state", "Is a named pipe, not a file"},
          {lesson, subfolder, "lesson.json", "Is a folder, not a file"},
          {exercise, "/dev/zero", "/dev/zero", "Is a device, not a file"},
          {exercise, fifo, "class.acu-state", "Is a named pipe, not a file"},
      };
  for (const auto& [read, path, names, says] : cases) {
    const std::string error = read(path).toStdString();
    EXPECT_NE(error.find(names), std::string::npos) << error;
    EXPECT_NE(error.find(says), std::string::npos) << error;
  }
  // A state file one byte over the limit is refused as too large, without reading on.
  const QString large = folder.filePath("large.acu-state");
  Put(large, QByteArray((1 << 20) + 1, ' '));
  EXPECT_NE(ReadStateFile(large).error.toStdString().find("too large"), std::string::npos);
}

TEST(UserFileWrite, WholeOrNotAtAll) {
  QTemporaryDir folder;
  const QString target = folder.filePath("kept.acu-state");
  const QByteArray old(877, 'o');
  const QByteArray fresh(5000, 'n');

  // A new file, then one written over, which keeps its permissions.
  ASSERT_EQ(WriteUserFile(folder.filePath("new.png"), "abc").toStdString(), "");
  EXPECT_EQ(Contents(folder.filePath("new.png")), "abc");
  Put(target, old);
  ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0640), 0);
  ASSERT_EQ(WriteUserFile(target, fresh).toStdString(), "");
  EXPECT_EQ(Contents(target), fresh);
  struct stat status {};
  ASSERT_EQ(stat(QFile::encodeName(target).constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);

  // A full disk: the old contents stay, and no temporary file is left behind.
  Put(target, old);
  {
    TFullDisk disk(4096);
    EXPECT_EQ(WriteUserFile(target, fresh).toStdString(), "file too large");
    EXPECT_EQ(WriteUserFile(folder.filePath("other.png"), fresh).toStdString(), "file too large");
  }
  EXPECT_EQ(Contents(target), old);
  EXPECT_EQ(Names(folder.path()), QStringList({"kept.acu-state", "new.png"}));

  // A target that is not a regular file is refused and stays what it is.
  const QString fifo = folder.filePath("pipe.png");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_EQ(WriteUserFile(fifo, "x").toStdString(), "is a named pipe, not a file");
  EXPECT_EQ(WriteUserFile(folder.path(), "x").toStdString(), "is a folder, not a file");
  ASSERT_EQ(lstat(QFile::encodeName(fifo).constData(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  // A missing folder.
  EXPECT_EQ(WriteUserFile(folder.filePath("gone/x.png"), "x").toStdString(),
            "no such file or directory");

  // A link to a file: the file gets the contents, the link stays a link.
  const QString link = folder.filePath("link.acu-state");
  ASSERT_TRUE(QFile::link(target, link));
  ASSERT_EQ(WriteUserFile(link, "through").toStdString(), "");
  EXPECT_EQ(Contents(target), "through");
  ASSERT_EQ(lstat(QFile::encodeName(link).constData(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));

  // A name that is not UTF-8 is written under exactly that name.
  const QByteArray odd = QFile::encodeName(folder.path()) + "/\xe9t\xe9-\xff.png";
  ASSERT_EQ(WriteUserFile(TFileName::FromNative(odd), "odd").toStdString(), "");
  const TFileRead back = ReadUserFile(TFileName::FromNative(odd), 10);
  EXPECT_EQ(back.bytes, "odd");
  unlink(odd.constData());  // QTemporaryDir cannot name it to remove it
}

TEST(UserFileWrite, SavesAndExportsReportAFullDiskAndLeaveTheOldFile) {
  QTemporaryDir folder;
  const QString state = folder.filePath("kept.acu-state");
  TSavedState saved;
  ASSERT_EQ(WriteStateFile(state, saved).toStdString(), "");
  const QByteArray before = Contents(state);
  saved.pinnedWire = 12;
  {
    TFullDisk disk(16);
    const std::string error = WriteStateFile(state, saved).toStdString();
    EXPECT_EQ(error, "Cannot save the state file \"kept.acu-state\": file too large.");
  }
  EXPECT_EQ(Contents(state), before);
}

TEST(UserFileAppend, WholeLinesOnly) {
  QTemporaryDir folder;
  const QString csv = folder.filePath("attempts.csv");
  const QByteArray header = "exercise,score\n";

  ASSERT_EQ(AppendUserLine(csv, header, "01.json,90\n").toStdString(), "");
  ASSERT_EQ(AppendUserLine(csv, header, "02.json,40\n").toStdString(), "");
  EXPECT_EQ(Contents(csv), "exercise,score\n01.json,90\n02.json,40\n");

  // A file cut off mid-line (by an older program) gets a newline before the next line.
  Put(csv, "exercise,score\n01.json,9");
  ASSERT_EQ(AppendUserLine(csv, header, "02.json,40\n").toStdString(), "");
  EXPECT_EQ(Contents(csv), "exercise,score\n01.json,9\n02.json,40\n");
  // An empty file gets the header first.
  Put(csv, "");
  ASSERT_EQ(AppendUserLine(csv, header, "03.json,10\n").toStdString(), "");
  EXPECT_EQ(Contents(csv), "exercise,score\n03.json,10\n");

  // A full disk, where the line would cross the last free byte: no part of it is left; where
  // the file is new: no empty file is left.
  const QByteArray before = Contents(csv);
  {
    TFullDisk disk(before.size() + 5);
    EXPECT_EQ(AppendUserLine(csv, header, "04.json,100\n").toStdString(), "file too large");
    EXPECT_EQ(AppendUserLine(folder.filePath("new.csv"), header, QByteArray(64, 'x') + "\n")
                  .toStdString(),
              "file too large");
  }
  EXPECT_EQ(Contents(csv), before);
  EXPECT_EQ(Names(folder.path()), QStringList({"attempts.csv"}));

  // Not a regular file: refused at once.
  const QString fifo = folder.filePath("pipe.csv");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_EQ(AppendUserLine(fifo, header, "x\n").toStdString(), "is a named pipe, not a file");
}

TEST(UserFileAppend, ProgramsAppendingAtOnceWriteOneHeaderAndEveryLine) {
  constexpr int Programs = 8;
  for (int round = 0; round < 10; ++round) {
    QTemporaryDir folder;
    const QByteArray csv = QFile::encodeName(folder.filePath("attempts.csv"));
    std::vector<pid_t> children;
    for (int program = 0; program < Programs; ++program) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        const QByteArray line = "line " + QByteArray::number(program) + "\n";
        _exit(AppendUserLine(TFileName::FromNative(csv), "header\n", line).isEmpty() ? 0 : 1);
      }
      children.push_back(child);
    }
    for (const pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const QList<QByteArray> lines = Contents(QFile::decodeName(csv)).split('\n');
    ASSERT_EQ(lines.size(), Programs + 2) << round;  // the header, the lines, "" after the last
    EXPECT_EQ(lines.front(), "header") << round;
    EXPECT_EQ(lines.count("header"), 1) << round;
  }
}
