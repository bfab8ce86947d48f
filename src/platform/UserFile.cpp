#include "platform/UserFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

// ----- Names ---------------------------------------------------------------------------------

TFileName::TFileName(const QString& name) : bytes_(QFile::encodeName(name)) {}

TFileName::TFileName(const char* name) : bytes_(name) {}

TFileName TFileName::FromNative(QByteArray bytes) {
  TFileName name;
  name.bytes_ = std::move(bytes);
  return name;
}

QString ShownBytes(QByteArrayView bytes) {
  QString shown;
  qsizetype start = 0;
  while (start < bytes.size()) {
    // One sequence at a time, as long as its first byte says.
    const auto byte = static_cast<unsigned char>(bytes[start]);
    int length = byte < 0x80           ? 1
                 : (byte >> 5) == 0x6  ? 2
                 : (byte >> 4) == 0xE  ? 3
                 : (byte >> 3) == 0x1E ? 4
                                       : 0;
    if (length > 0 && start + length <= bytes.size()) {
      QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
      const QString piece = decoder(bytes.sliced(start, length));
      if (!decoder.hasError()) {
        shown += piece;
        start += length;
        continue;
      }
    }
    shown += QString("\\x%1").arg(byte, 2, 16, QChar('0'));
    ++start;
  }
  return shown;
}

QString TFileName::Shown() const { return ShownBytes(bytes_); }

QString TFileName::ShownBase() const {
  return ShownBytes(QByteArrayView(bytes_).sliced(bytes_.lastIndexOf('/') + 1));
}

QString TFileName::ShownFolder() const {
  const qsizetype slash = bytes_.lastIndexOf('/');
  if (slash < 0) return ".";
  if (slash == 0) return "/";
  return ShownBytes(QByteArrayView(bytes_).first(slash));
}

QString TFileName::Suffix() const {
  const QByteArray base = bytes_.mid(bytes_.lastIndexOf('/') + 1);
  const qsizetype dot = base.lastIndexOf('.');
  if (dot < 0) return {};
  return ShownBytes(QByteArrayView(base).sliced(dot + 1)).toLower();
}

TFileName TFileName::Absolute() const {
  if (bytes_.isEmpty() || bytes_.startsWith('/')) return *this;
  char folder[PATH_MAX];
  if (getcwd(folder, sizeof folder) == nullptr) return *this;
  QByteArray whole(folder);
  if (!whole.endsWith('/')) whole += '/';
  return FromNative(whole + bytes_);
}

// ----- Reasons -------------------------------------------------------------------------------

namespace {

QString SystemWords(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// What a name that is not a regular file is, in the system's manner ("Is a directory").
QString NotARegularFile(mode_t mode) {
  if (S_ISDIR(mode)) return "Is a folder, not a file";
  if (S_ISFIFO(mode)) return "Is a named pipe, not a file";
  if (S_ISSOCK(mode)) return "Is a socket, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "Is a device, not a file";
  return "Is not a regular file";
}

QString Lower(const QString& words) {
  return words.isEmpty() ? words : words.front().toLower() + words.mid(1);
}

// Closes on leaving the scope, unless released.
class TDescriptor {
 public:
  explicit TDescriptor(int descriptor) : descriptor_(descriptor) {}
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  ~TDescriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  int Get() const { return descriptor_; }
  bool Valid() const { return descriptor_ >= 0; }
  // Closes now; returns the close's errno, or 0.
  int Close() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return ::close(descriptor) == 0 ? 0 : errno;
  }

 private:
  int descriptor_;
};

// Writes all of `bytes`; returns 0 or the errno of the failing write. `written` says how many
// bytes went out.
int WriteAll(int descriptor, QByteArrayView bytes, qsizetype& written) {
  written = 0;
  while (written < bytes.size()) {
    const ssize_t done =
        ::write(descriptor, bytes.data() + written, static_cast<size_t>(bytes.size() - written));
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (done == 0) return ENOSPC;
    written += done;
  }
  return 0;
}

QByteArray FolderOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return ".";
  if (slash == 0) return "/";
  return path.first(slash);
}

// A new file beside `path` that nobody else has, made with the usual permissions (0666 less
// the user's mask). Returns the descriptor (or -1 with errno set) and its name.
int CreateBeside(const QByteArray& path, QByteArray& temporary) {
  const QByteArray folder = FolderOf(path);
  const QByteArray base = path.mid(path.lastIndexOf('/') + 1);
  for (int tries = 0; tries < 100; ++tries) {
    temporary = folder + "/." + base.left(200) + '.' +
                QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".part";
    const int descriptor =
        ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

// ----- Reading -------------------------------------------------------------------------------

TFileRead ReadUserFile(const TFileName& name, qint64 limit) {
  TFileRead read;
  const auto cannot = [&read](const QString& reason) {
    read.problem = TFileRead::TProblem::CannotRead;
    read.reason = reason;
    read.bytes.clear();
    return read;
  };
  const QByteArray& path = name.Native();
  if (path.isEmpty()) return cannot(SystemWords(ENOENT));
  // Looked at before it is opened: opening a named pipe for reading waits for a writer.
  struct stat status {};
  if (::stat(path.constData(), &status) != 0) return cannot(SystemWords(errno));
  if (!S_ISREG(status.st_mode)) return cannot(NotARegularFile(status.st_mode));
  TDescriptor file(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!file.Valid()) return cannot(SystemWords(errno));
  // The name may have been given to something else in between.
  if (::fstat(file.Get(), &status) != 0) return cannot(SystemWords(errno));
  if (!S_ISREG(status.st_mode)) return cannot(NotARegularFile(status.st_mode));
  constexpr qsizetype Chunk = 64 * 1024;
  while (read.bytes.size() <= limit) {
    const qsizetype before = read.bytes.size();
    const qsizetype want = std::min<qsizetype>(Chunk, limit + 1 - before);
    read.bytes.resize(before + want);
    const ssize_t got = ::read(file.Get(), read.bytes.data() + before, static_cast<size_t>(want));
    if (got < 0) {
      read.bytes.resize(before);
      if (errno == EINTR) continue;
      return cannot(SystemWords(errno));
    }
    read.bytes.resize(before + got);
    if (got == 0) break;
  }
  if (read.bytes.size() > limit) {
    read.problem = TFileRead::TProblem::TooLarge;
    read.bytes.clear();
  }
  return read;
}

// ----- Saving --------------------------------------------------------------------------------

QString WriteUserFile(const TFileName& name, QByteArrayView bytes) {
  QByteArray target = name.Native();
  if (target.isEmpty()) return Lower(SystemWords(ENOENT));
  // A link to a file: the file it names gets the new contents, and the link stays.
  struct stat status {};
  if (::lstat(target.constData(), &status) == 0 && S_ISLNK(status.st_mode)) {
    if (char* real = ::realpath(target.constData(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  const bool exists = ::stat(target.constData(), &status) == 0;
  if (exists && !S_ISREG(status.st_mode)) return Lower(NotARegularFile(status.st_mode));
  if (!exists && errno != ENOENT) return Lower(SystemWords(errno));

  QByteArray temporary;
  TDescriptor file(CreateBeside(target, temporary));
  if (!file.Valid()) return Lower(SystemWords(errno));
  const auto fail = [&temporary](int error) {
    ::unlink(temporary.constData());
    return Lower(SystemWords(error));
  };
  if (exists) (void)::fchmod(file.Get(), status.st_mode & 07777);
  qsizetype written = 0;
  if (const int error = WriteAll(file.Get(), bytes, written)) return fail(error);
  // Some file systems report a full disk only when the data goes out.
  if (::fsync(file.Get()) != 0 && errno != EINVAL && errno != EROFS) return fail(errno);
  if (const int error = file.Close()) return fail(error);
  if (::rename(temporary.constData(), target.constData()) != 0) return fail(errno);
  return {};
}

// ----- Appending -----------------------------------------------------------------------------

namespace {

// Takes off what a failed append left, so that no half line stays behind.
void CutBack(int descriptor, off_t size) {
  if (::ftruncate(descriptor, size) != 0) {
    // Nothing more can be done: the caller reports the append's own failure.
  }
}

// The line, after a newline where the file does not end with one.
int AppendTo(int descriptor, QByteArrayView header, QByteArrayView line) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return errno;
  if (!S_ISREG(status.st_mode)) return EINVAL;
  QByteArray whole;
  if (status.st_size == 0) {
    whole = header.toByteArray();
  } else {
    char last = '\n';
    if (::pread(descriptor, &last, 1, status.st_size - 1) == 1 && last != '\n') whole = "\n";
  }
  whole += line;
  qsizetype written = 0;
  const int error = WriteAll(descriptor, whole, written);
  if (error != 0) {
    if (written > 0) CutBack(descriptor, status.st_size);
    return error;
  }
  if (::fdatasync(descriptor) != 0 && errno != EINVAL && errno != EROFS) {
    const int syncError = errno;
    CutBack(descriptor, status.st_size);
    return syncError;
  }
  return 0;
}

}  // namespace

QString AppendUserLine(const TFileName& name, QByteArrayView header, QByteArrayView line) {
  const QByteArray& path = name.Native();
  if (path.isEmpty()) return Lower(SystemWords(ENOENT));
  struct stat status {};
  if (::stat(path.constData(), &status) == 0 && !S_ISREG(status.st_mode)) {
    return Lower(NotARegularFile(status.st_mode));
  }
  for (int round = 0; round < 2; ++round) {
    TDescriptor file(::open(path.constData(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOCTTY));
    if (file.Valid()) {
      if (const int error = AppendTo(file.Get(), header, line)) return Lower(SystemWords(error));
      if (const int error = file.Close()) return Lower(SystemWords(error));
      return {};
    }
    if (errno != ENOENT) return Lower(SystemWords(errno));
    // A new file is made whole beside the name and linked in: if another program made the
    // file first, the link fails and the line is appended to that file instead.
    QByteArray temporary;
    TDescriptor fresh(CreateBeside(path, temporary));
    if (!fresh.Valid()) return Lower(SystemWords(errno));
    QByteArray whole = header.toByteArray();
    whole += line;
    qsizetype written = 0;
    int error = WriteAll(fresh.Get(), whole, written);
    if (error == 0 && ::fsync(fresh.Get()) != 0 && errno != EINVAL && errno != EROFS) {
      error = errno;
    }
    if (error == 0) error = fresh.Close();
    if (error == 0 && ::link(temporary.constData(), path.constData()) != 0) error = errno;
    ::unlink(temporary.constData());
    if (error == 0) return {};
    if (error == EPERM || error == ENOSYS || error == EOPNOTSUPP) {
      // A file system without links: made exclusively, then written in one write.
      TDescriptor made(
          ::open(path.constData(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      if (!made.Valid() && errno == EEXIST) continue;
      if (!made.Valid()) return Lower(SystemWords(errno));
      error = AppendTo(made.Get(), header, line);
      if (error == 0) error = made.Close();
      if (error == 0) return {};
    }
    if (error != EEXIST) return Lower(SystemWords(error));
  }
  return Lower(SystemWords(EEXIST));
}
