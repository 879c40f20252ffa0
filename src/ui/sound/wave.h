#pragma once
// A small reader of WAV recordings (PCM 8, 16 or 32 bit, or 32-bit float):
// the format and the sample bytes, for playing a recording in a loop.

#include <QAudioFormat>
#include <QByteArray>

#include <optional>

namespace talvern {

struct Wave {
    QAudioFormat format;
    QByteArray samples;
    // Length of the recording in milliseconds.
    qint64 durationMs() const;
};

// Reads a complete WAV file held in memory; nothing for anything else.
std::optional<Wave> readWave(const QByteArray& bytes);

} // namespace talvern
