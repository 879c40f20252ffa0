/*
 * Parses a WAV file held in memory into a QAudioFormat and the sample bytes. readWave walks the
 * RIFF chunks in order. It reads the "fmt " chunk through readFormat and returns at the first
 * "data" chunk that follows it. Any malformed header, oversized chunk, unsupported format or empty
 * data gives no result. durationMs gets the length from the byte rate of the format.
 */
#include "wave.h"

#include <QtEndian>

namespace talvern {

namespace {

quint32 le32(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(b.constData() + at));
}

quint16 le16(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(b.constData() + at));
}

QAudioFormat::SampleFormat sampleFormat(quint16 tag, quint16 bits) {
    // Format tag 3 is IEEE float and is accepted only at 32 bits; tag 1 is integer PCM.
    if (tag == 3 && bits == 32)
        return QAudioFormat::Float;
    if (tag != 1)
        return QAudioFormat::Unknown;
    switch (bits) {
    case 8:
        return QAudioFormat::UInt8;
    case 16:
        return QAudioFormat::Int16;
    case 32:
        return QAudioFormat::Int32;
    default:
        return QAudioFormat::Unknown;
    }
}

// Reads the "fmt " chunk body at `at` of `size` bytes into the format.
bool readFormat(const QByteArray& b, qsizetype at, quint32 size, QAudioFormat& format) {
    if (size < 16)
        return false;
    const quint16 tag = le16(b, at);
    const quint16 channels = le16(b, at + 2);
    const quint32 rate = le32(b, at + 4);
    // Bits per sample sit at offset 14 of the standard format body.
    const quint16 bits = le16(b, at + 14);
    const QAudioFormat::SampleFormat sf = sampleFormat(tag, bits);
    // Accepts 1 to 8 channels and rates from 1 to 384000.
    if (sf == QAudioFormat::Unknown || channels == 0 || channels > 8 || rate == 0 || rate > 384000)
        return false;
    format.setSampleFormat(sf);
    format.setChannelCount(channels);
    format.setSampleRate(static_cast<int>(rate));
    return true;
}

} // namespace

qint64 Wave::durationMs() const {
    // Bytes for one second: 16-bit stereo at 44100 Hz gives 176400, so 352800 sample bytes last
    // 2000 ms.
    const qint64 perSecond = format.bytesForDuration(1000000);
    return perSecond > 0 ? samples.size() * 1000 / perSecond : 0;
}

std::optional<Wave> readWave(const QByteArray& b) {
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE")
        return std::nullopt;
    Wave wave;
    bool haveFormat = false;
    // Chunks begin after the 12-byte RIFF and WAVE header.
    qsizetype at = 12;
    while (at + 8 <= b.size()) {
        const QByteArray id = b.mid(at, 4);
        const quint32 size = le32(b, at + 4);
        const qsizetype body = at + 8;
        if (size > static_cast<quint64>(b.size() - body))
            return std::nullopt; // a chunk that runs past the end
        if (id == "fmt ") {
            haveFormat = readFormat(b, body, size, wave.format);
            if (!haveFormat)
                return std::nullopt;
        } else if (id == "data" && haveFormat) {
            const int frame = wave.format.bytesPerFrame();
            // Trimmed to whole frames: a 10-byte chunk with 4-byte frames keeps 8 bytes.
            wave.samples = b.mid(body, size - size % static_cast<quint32>(frame));
            if (wave.samples.isEmpty())
                return std::nullopt;
            return wave;
        }
        // Chunks are padded to even length: a 5-byte chunk at 12 puts the next one at 12 + 8 + 5 +
        // 1 = 26.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

} // namespace talvern
