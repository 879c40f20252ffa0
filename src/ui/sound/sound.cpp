#include "sound.h"

#include "wave.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMediaDevices>
#include <QResource>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace talvern {

namespace {

constexpr double kRainVolume = 0.3;
// A waiting sound gives up this long after its recording should have ended,
// so a stalled output never holds the window.
constexpr int kWaitMarginMs = 2000;
constexpr int kUnknownLengthMs = 10000;

// Endless reading over one recording: the rain's loop.
class LoopDevice : public QIODevice {
public:
    explicit LoopDevice(QByteArray samples) : samples_(std::move(samples)) {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return samples_.size() + QIODevice::bytesAvailable(); }
    qint64 offset() const { return offset_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (samples_.isEmpty())
            return 0;
        qint64 done = 0;
        while (done < maxSize) {
            const qint64 n = std::min(maxSize - done, samples_.size() - offset_);
            std::memcpy(data + done, samples_.constData() + offset_, static_cast<size_t>(n));
            done += n;
            offset_ = (offset_ + n) % samples_.size();
        }
        return done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray samples_;
    qint64 offset_ = 0;
};

class Rain {
public:
    explicit Rain(const QAudioDevice& device) {
        QFile file(QStringLiteral(":/sounds/SRain.wav"));
        if (!file.open(QIODevice::ReadOnly))
            return;
        const std::optional<Wave> wave = readWave(file.readAll());
        if (!wave || !device.isFormatSupported(wave->format))
            return;
        loop_ = std::make_unique<LoopDevice>(wave->samples);
        loop_->open(QIODevice::ReadOnly);
        sink_ = std::make_unique<QAudioSink>(device, wave->format);
        sink_->setVolume(kRainVolume);
    }
    ~Rain() {
        if (sink_)
            sink_->stop();
    }
    void set(bool on) {
        if (!sink_)
            return;
        if (!on) {
            if (playing_)
                sink_->suspend();
            playing_ = false;
            return;
        }
        if (playing_)
            return;
        if (sink_->state() == QAudio::SuspendedState)
            sink_->resume();
        else
            sink_->start(loop_.get());
        playing_ = true;
    }
    bool playing() const { return playing_; }
    qint64 offset() const { return loop_ ? loop_->offset() : 0; }

private:
    std::unique_ptr<LoopDevice> loop_;
    std::unique_ptr<QAudioSink> sink_;
    bool playing_ = false;
};

qint64 recordingLengthMs(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return kUnknownLengthMs;
    const std::optional<Wave> wave = readWave(file.readAll());
    return wave ? wave->durationMs() : kUnknownLengthMs;
}

class Channels {
public:
    explicit Channels(const QAudioDevice& device) : effect_(device), rain_(device) {}

    void play(const QString& path, bool wait) {
        if (!QFile::exists(path))
            return;
        effect_.stop();
        effect_.setSource(QUrl(QStringLiteral("qrc") + path));
        effect_.play();
        if (wait)
            waitForEnd(recordingLengthMs(path) + kWaitMarginMs);
    }
    bool effectPlaying() const { return effect_.isPlaying(); }
    Rain& rain() { return rain_; }

private:
    // Runs the events of the window (but not its input) until the sound ends.
    void waitForEnd(qint64 boundMs) {
        if (effect_.status() == QSoundEffect::Error)
            return;
        QEventLoop loop;
        bool started = effect_.isPlaying();
        QObject::connect(&effect_, &QSoundEffect::playingChanged, &loop, [&] {
            if (effect_.isPlaying())
                started = true;
            else if (started)
                loop.quit();
        });
        QObject::connect(&effect_, &QSoundEffect::statusChanged, &loop, [&] {
            if (effect_.status() == QSoundEffect::Error)
                loop.quit();
        });
        QTimer::singleShot(static_cast<int>(boundMs), &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    QSoundEffect effect_;
    Rain rain_;
};

std::unique_ptr<Channels>& channelsSlot() {
    static std::unique_ptr<Channels> channels;
    return channels;
}

Channels* channels() {
    auto& slot = channelsSlot();
    if (!slot && audioOutputAvailable())
        slot = std::make_unique<Channels>(QMediaDevices::defaultAudioOutput());
    return slot.get();
}

QString& voicePath() {
    static QString path;
    return path;
}

} // namespace

bool audioOutputAvailable() {
    return !QMediaDevices::audioOutputs().isEmpty();
}

void StartAudio() {
    channels();
}

void StopAudio() {
    channelsSlot().reset();
}

void PlayEffect(const QString& name, bool wait, bool enabled) {
    if (!enabled)
        return;
    if (Channels* c = channels())
        c->play(QStringLiteral(":/sounds/") + name + QStringLiteral(".wav"), wait);
}

QString voiceContainerName() {
    return QStringLiteral("FynBSpeech2.rcc");
}

QStringList voiceSearchFolders() {
    const QString program = QCoreApplication::applicationDirPath();
    return {program, QDir::cleanPath(program + QStringLiteral("/..")),
            QStringLiteral(TALVERN_INSTALLED_DATA_DIR)};
}

bool loadVoice(const QStringList& folders) {
    unloadVoice();
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(voiceContainerName());
        if (QFile::exists(path) && QResource::registerResource(path)) {
            voicePath() = path;
            return true;
        }
    }
    return false;
}

void unloadVoice() {
    if (!voicePath().isEmpty())
        QResource::unregisterResource(voicePath());
    voicePath().clear();
}

bool voiceAvailable() {
    return !voicePath().isEmpty();
}

QString voiceContainerPath() {
    return voicePath();
}

QString voiceName(int language, int which, const QString& cell) {
    static const char* const prefixes[4] = {"WEngM", "WRusM", "WDeuM", "WFraF"};
    const int index = (language >= 0 && language <= 3) ? language : 0;
    return QLatin1String(prefixes[index]) + QString::number(which) + cell;
}

void SayResource(const QString& name, bool wait, bool voiceOn) {
    if (!voiceOn || !voiceAvailable())
        return;
    if (Channels* c = channels())
        c->play(QStringLiteral(":/speech/") + name + QStringLiteral(".wav"), wait);
}

void SetRain(bool on) {
    if (Channels* c = channels())
        c->rain().set(on);
}

bool rainPlaying() {
    Channels* c = channelsSlot().get();
    return c && c->rain().playing();
}

qint64 rainOffset() {
    Channels* c = channelsSlot().get();
    return c ? c->rain().offset() : 0;
}

bool effectPlaying() {
    Channels* c = channelsSlot().get();
    return c && c->effectPlaying();
}

} // namespace talvern
