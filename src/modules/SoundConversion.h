#pragma once

#include <QAudioFormat>
#include <cstdint>

#include "platform/MediaPlayer.h"  // TDecodedSound, ConvertForOutput

// The output frame that plays at the same time as a frame of the file.
inline std::int64_t OutputFrame(std::int64_t fileFrame, int fileRate, const QAudioFormat& format) {
  return fileFrame * format.sampleRate() / fileRate;
}
