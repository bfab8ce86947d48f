#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "lessons/Lesson.h"
#include "platform/UserFile.h"

// Reading a lesson file (JSON, "format": 1; docs/lessons.md). A file that cannot be used gives
// one message naming the file and what is wrong in it (the line for a syntax error, the field
// otherwise); unknown fields are ignored.
struct TLessonRead {
  std::optional<TLesson> lesson;
  QString error;
};

constexpr int LessonFormat = 1;

TLessonRead ReadLesson(const QByteArray& bytes, const QString& fileName);
TLessonRead ReadLessonFile(const TFileName& path);
