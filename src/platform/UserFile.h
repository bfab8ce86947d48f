#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Files the user names (states, lessons, exercises, exports, the attempts record) are the
// user's data. Every read, save and append of them goes through the three functions here:
// - a read takes regular files only (a device, a named pipe, a socket or a folder is refused
//   before anything is read from it, so nothing can block or run without end) and never more
//   than the caller's limit plus one byte;
// - a save writes a temporary file in the target's folder, checks every write, the flush to
//   the disk and the close, and only then renames it over the target; on any failure the
//   temporary file goes and the target is as it was;
// - an append writes a whole line in one write or nothing: a file is created with its header
//   and first line at once (so two programs cannot both write the header), a part-written
//   line is cut off again, and a file that ends without a newline gets one first.
// Failures come back as the system's reason in words ("no space left on device").

// Bytes for people: UTF-8 as it stands, any other byte written as \xNN.
QString ShownBytes(QByteArrayView bytes);

// A file's name as the system gives it: bytes, which need not be UTF-8.
class TFileName {
 public:
  TFileName() = default;
  // Names typed by the user or picked in a dialog, encoded as the system encodes names.
  TFileName(const QString& name);  // NOLINT(google-explicit-constructor): a name is a name
  TFileName(const char* name);     // NOLINT(google-explicit-constructor)
  static TFileName FromNative(QByteArray bytes);

  const QByteArray& Native() const { return bytes_; }
  bool IsEmpty() const { return bytes_.isEmpty(); }
  // The name for people: UTF-8 as it stands, any other byte written as \xNN.
  QString Shown() const;
  // The last part of the name (after the last slash), shown likewise.
  QString ShownBase() const;
  // The folder part, shown likewise ("." for a bare name).
  QString ShownFolder() const;
  // The part after the last dot of the last part, lower case ("" if none).
  QString Suffix() const;
  // The name against the present working folder, where it is not absolute already.
  TFileName Absolute() const;

  friend bool operator==(const TFileName&, const TFileName&) = default;

 private:
  QByteArray bytes_;
};

struct TFileRead {
  enum class TProblem { None, CannotRead, TooLarge };
  TProblem problem = TProblem::None;
  QString reason;  // why it cannot be read, in the system's words (CannotRead)
  QByteArray bytes;
};

// Reads a regular file of at most `limit` bytes.
TFileRead ReadUserFile(const TFileName& name, qint64 limit);

// Replaces the file's contents with `bytes` whole, or leaves it untouched. Returns "" or the
// reason in lower-case words. A target that exists and is not a regular file is refused; a
// link to a file is followed (the link stays, the file it names gets the new contents); an
// existing file keeps its permissions.
QString WriteUserFile(const TFileName& name, QByteArrayView bytes);

// Appends `line` (which ends with a newline) to the file, creating it with `header` (also
// ending with a newline) before the line when it does not exist or is empty. Returns "" or
// the reason in lower-case words; on failure the file holds no part of the line.
QString AppendUserLine(const TFileName& name, QByteArrayView header, QByteArrayView line);
