// The 512 spoken cell names: espeak-ng in each language's voice, then
// trimmed, levelled and written as WAV files with a .qrc list.

#include "output.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtConcurrent>

#include <atomic>
#include <cmath>
#include <cstdio>

namespace artgen {

namespace {

// Holds a file-name prefix, an espeak-ng voice, and the spoken text for columns A–H and rows 1–8.
struct Language {
    const char* prefix;
    const char* voice;
    const char* letters[8];
    const char* digits[8];
};

// Letters are spelt so that each voice says the letter's name.
const Language languages[4] = {
    {"WEngM",
     "en",
     {"A", "B", "C", "D", "E", "F", "G", "H"},
     {"1", "2", "3", "4", "5", "6", "7", "8"}},
    {"WRusM",
     "ru",
     {"а", "бэ", "цэ", "дэ", "е", "эф", "жэ", "аш"},
     {"один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь"}},
    {"WDeuM",
     "de",
     {"A", "B", "C", "D", "E", "F", "G", "H"},
     {"eins", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht"}},
    {"WFraF",
     "fr+f3",
     {"A", "B", "C", "D", "E", "F", "G", "H"},
     {"un", "deux", "trois", "quatre", "cinq", "six", "sept", "huit"}},
};

// One output file: its name, voice, text and pitch.
struct Job {
    QString name, voice, text;
    int pitch;
};

// Mono samples in −1..1 with their rate. A rate of 0 marks an unread file.
struct Pcm {
    int rate = 0;
    std::vector<float> samples;
};

// Walks the RIFF chunks from offset 12, reading little-endian fields. "fmt " gives the channel
// count and rate, and "data" is read as 16-bit samples keeping the first channel of each frame;
// reading stops there. Input that is too short or lacks the RIFF tag gives rate 0 and no samples.
Pcm readWav(const QByteArray& d) {
    Pcm pcm;
    if (d.size() < 44 || !d.startsWith("RIFF"))
        return pcm;
    auto u16 = [&](int at) { return quint16(uchar(d[at]) | (uchar(d[at + 1]) << 8)); };
    auto u32 = [&](int at) { return quint32(u16(at)) | (quint32(u16(at + 2)) << 16); };
    int at = 12;
    int channels = 1;
    while (at + 8 <= d.size()) {
        const QByteArray id = d.mid(at, 4);
        const int len = int(u32(at + 4));
        if (id == "fmt ") {
            channels = u16(at + 10);
            pcm.rate = int(u32(at + 12));
        } else if (id == "data") {
            // A negative length counts as 0, and the end is clamped to the bytes present, so a
            // truncated file yields what it has.
            const int end = std::min<qsizetype>(d.size(), qsizetype(at) + 8 + std::max(0, len));
            for (int i = at + 8; i + 2 * channels <= end; i += 2 * channels)
                pcm.samples.push_back(qint16(u16(i)) / 32768.0f);
            break;
        }
        // Odd-length chunks carry one pad byte, which (len & 1) skips.
        at += 8 + len + (len & 1);
    }
    return pcm;
}

// Cut leading and trailing silence, keep a short margin, level the peak.
std::vector<float> tidy(const std::vector<float>& in, int rate) {
    const float threshold = 0.02f;
    // a and b close in on the first and last samples at or above the threshold. An all-quiet input
    // leaves a == b == size, so only the final margin survives.
    std::size_t a = 0, b = in.size();
    while (a < b && std::abs(in[a]) < threshold)
        ++a;
    while (b > a && std::abs(in[b - 1]) < threshold)
        --b;
    // 40 ms each side, 882 samples at 22050 Hz.
    const std::size_t margin = std::size_t(rate * 0.04);
    a = a > margin ? a - margin : 0;
    b = std::min(in.size(), b + margin);
    std::vector<float> out(in.begin() + long(a), in.begin() + long(b));
    // The 1e-6 floor avoids dividing by zero; the peak is levelled to 0.9.
    float peak = 1e-6f;
    for (float v : out)
        peak = std::max(peak, std::abs(v));
    for (float& v : out)
        v *= 0.9f / peak;
    // 10 ms ramps on both ends, capped at half the length so they never overlap.
    const std::size_t fade = std::min<std::size_t>(out.size() / 2, std::size_t(rate * 0.01));
    for (std::size_t i = 0; i < fade; ++i) {
        out[i] *= float(i) / fade;
        out[out.size() - 1 - i] *= float(i) / fade;
    }
    return out;
}

// Builds 4 languages × 2 ends × 64 cells = 512 jobs, ordered by language, end, column and row.
// Every run of 64 consecutive jobs therefore shares one voice and pitch, which the batching in
// makeVoice depends on. Names look like WEngM1C5; end 1 speaks at pitch 56, end 2 at 44.
std::vector<Job> jobs() {
    std::vector<Job> out;
    for (const Language& l : languages)
        for (int end = 1; end <= 2; ++end)
            for (int c = 0; c < 8; ++c)
                for (int d = 0; d < 8; ++d) {
                    const QString cell = QString(QChar('A' + c)) + QChar('1' + d);
                    const bool english = QByteArray(l.prefix) == "WEngM";
                    // English reads "A1" as the letter's name only without a space
                    QString text = QString::fromUtf8(l.letters[c]) + (english ? "" : " ") +
                                   QString::fromUtf8(l.digits[d]);
                    // the cell a piece leaves rises, the cell it reaches falls
                    text += end == 1 ? QStringLiteral(",") : QStringLiteral(".");
                    out.push_back({QString::fromLatin1(l.prefix) + QChar('0' + end) + cell,
                                   QString::fromLatin1(l.voice), text, end == 1 ? 56 : 44});
                }
    return out;
}

} // namespace

namespace {

// Waits up to 120 s. A timeout, a crash or a non-zero exit code all give false.
bool runEspeak(const QString& espeak, const QStringList& args) {
    QProcess p;
    p.start(espeak, args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Writes to file at speed 150. With markup set, -m makes espeak-ng read the text as SSML. Any
// failure returns an empty Pcm with rate 0.
Pcm speak(const QString& espeak, const QString& voice, int pitch, const QString& text, bool markup,
          const QString& file) {
    QStringList args{QStringLiteral("-v"), voice,
                     QStringLiteral("-s"), QStringLiteral("150"),
                     QStringLiteral("-p"), QString::number(pitch),
                     QStringLiteral("-w"), file};
    if (markup)
        args << QStringLiteral("-m");
    args << text;
    QFile f(file);
    if (!runEspeak(espeak, args) || !f.open(QIODevice::ReadOnly))
        return {};
    return readWav(f.readAll());
}

// Splits one long recording at pauses of at least 0.3 s.
std::vector<std::vector<float>> splitAtPauses(const Pcm& pcm) {
    std::vector<std::vector<float>> parts;
    const float threshold = 0.02f;
    const std::size_t minPause = std::size_t(pcm.rate * 0.3);
    std::size_t start = 0, last = 0;
    bool inside = false;
    for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
        if (std::abs(pcm.samples[i]) >= threshold) {
            if (!inside)
                start = i;
            inside = true;
            last = i;
        } else if (inside && i - last > minPause) {
            parts.emplace_back(pcm.samples.begin() + long(start),
                               pcm.samples.begin() + long(last) + 1);
            inside = false;
        }
    }
    // A part still open when the recording ends is kept.
    if (inside)
        parts.emplace_back(pcm.samples.begin() + long(start), pcm.samples.begin() + long(last) + 1);
    return parts;
}

// Pads 50 ms of silence on each side, then rejects a result outside 0.2–2.0 s or with a
// non-positive rate, logging its length. Otherwise writes name.wav.
bool keep(const Job& j, const std::vector<float>& raw, int rate, const QString& speechDir) {
    // pad so that tidy() finds its margin of silence on both sides
    std::vector<float> padded(std::size_t(rate * 0.05), 0.0f);
    padded.insert(padded.end(), raw.begin(), raw.end());
    padded.resize(padded.size() + std::size_t(rate * 0.05), 0.0f);
    const std::vector<float> clean = tidy(padded, rate);
    // max(1, rate) avoids dividing by zero before the rate is checked.
    const double seconds = double(clean.size()) / std::max(1, rate);
    if (rate <= 0 || seconds < 0.2 || seconds > 2.0) {
        std::fprintf(stderr, "artgen: %s lasts %.2f s\n", qPrintable(j.name), seconds);
        return false;
    }
    return writeWav(speechDir + '/' + j.name + QStringLiteral(".wav"), clean, rate);
}

// One espeak-ng run per language and end: the 64 cells separated by long
// breaks, cut apart at the pauses. Falls back to one run per cell when the
// cut does not give exactly 64 parts.
int speakBatch(const std::vector<Job>& batch, const QString& espeak, const QString& tmp,
               const QString& speechDir) {
    QString text = QStringLiteral("<speak>");
    for (const Job& j : batch)
        text += j.text.toHtmlEscaped() + QStringLiteral(" <break time=\"700ms\"/> ");
    text += QStringLiteral("</speak>");
    // The first job's voice and pitch serve the whole batch, since a batch never mixes them.
    const QString file = tmp + '/' + batch.front().name + QStringLiteral("-all.wav");
    const Pcm pcm = speak(espeak, batch.front().voice, batch.front().pitch, text, true, file);
    const auto parts = splitAtPauses(pcm);
    int failures = 0;
    // Equal counts are taken to mean part i belongs to job i.
    if (parts.size() == batch.size()) {
        for (std::size_t i = 0; i < batch.size(); ++i)
            failures += keep(batch[i], parts[i], pcm.rate, speechDir) ? 0 : 1;
        return failures;
    }
    std::fprintf(stderr, "artgen: %s: %zu parts instead of %zu, speaking one by one\n",
                 qPrintable(batch.front().name), parts.size(), batch.size());
    // The fallback speaks each cell alone, without markup, into its own temporary file.
    for (const Job& j : batch) {
        const Pcm one = speak(espeak, j.voice, j.pitch, j.text, false, tmp + '/' + j.name + ".wav");
        failures += keep(j, one.samples, one.rate, speechDir) ? 0 : 1;
    }
    return failures;
}

} // namespace

int makeVoice(const QString& outDir, const QString& espeak) {
    QTemporaryDir tmp;
    const QString speechDir = outDir + QStringLiteral("/speech");
    QDir().mkpath(speechDir);
    const std::vector<Job> all = jobs();
    std::vector<std::vector<Job>> batches;
    for (std::size_t i = 0; i < all.size(); i += 64)
        batches.emplace_back(all.begin() + long(i),
                             all.begin() + long(std::min(all.size(), i + 64)));
    std::atomic<int> failures{0};
    QtConcurrent::blockingMap(batches, [&](const std::vector<Job>& batch) {
        failures += speakBatch(batch, espeak, tmp.path(), speechDir);
    });
    // QSaveFile replaces the old list only on commit(), so an interrupted write leaves the
    // previous one in place.
    QSaveFile qrc(outDir + QStringLiteral("/speech.qrc"));
    qrc.open(QIODevice::WriteOnly | QIODevice::Text);
    QTextStream s(&qrc);
    // Each entry is aliased as name.wav under the /speech prefix, with its path relative to the
    // .qrc.
    s << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/speech\">\n";
    for (const Job& j : all)
        s << "  <file alias=\"" << j.name << ".wav\">speech/" << j.name << ".wav</file>\n";
    s << "</qresource>\n</RCC>\n";
    s.flush();
    qrc.commit();
    return failures == 0 ? 0 : 1;
}

} // namespace artgen
