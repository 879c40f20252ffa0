/*
 * Plays effect and speech recordings through one QSoundEffect and loops the rain through a
 * QAudioSink. Both are owned by Channels, which is built and destroyed on a dedicated audio
 * QThread. Every public call is passed to that thread by AudioThread::run as a blocking queued
 * call, so the caller waits until the audio thread has carried it out. The AudioThread is created
 * on first use when an output exists. StopAudio destroys it, and so does a post routine at
 * application exit. The query functions never create it. One static path records the registered
 * voice container.
 */
#include "sound.h"

#include "ui/containers.h"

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
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <type_traits>

namespace talvern {

namespace {

constexpr double kRainVolume = 0.3;
// A waiting sound gives up this long after its recording should have ended,
// so a stalled output never holds the window.
constexpr int kWaitMarginMs = 2000;
// Used when a recording cannot be read; with the margin the wait is bounded at 12000 ms.
constexpr int kUnknownLengthMs = 10000;

// Endless reading over one recording: the rain's loop.
class LoopDevice : public QIODevice {
public:
    explicit LoopDevice(QByteArray samples) : samples_(std::move(samples)) {}
    bool isSequential() const override { return true; }
    // Always reports the whole recording as available, since readData never runs dry.
    qint64 bytesAvailable() const override { return samples_.size() + QIODevice::bytesAvailable(); }
    qint64 offset() const { return offset_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (samples_.isEmpty())
            return 0;
        qint64 done = 0;
        // Fills the request by wrapping: with 1000 sample bytes, offset 900 and maxSize 250, it
        // copies 100 bytes, wraps to 0, copies 150 and leaves the offset at 150.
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
        // If this or any earlier step fails, sink_ stays null: set() does nothing and offset() is
        // 0.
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
            // Suspending keeps the sink and the loop offset, so a later resume goes on from the
            // same byte.
            if (playing_)
                sink_->suspend();
            playing_ = false;
            return;
        }
        if (playing_)
            return;
        // The first start hands the loop device to the sink; later starts resume the suspended
        // sink.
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

// The sounds themselves, living on the audio thread.
class Channels {
public:
    explicit Channels(const QAudioDevice& device) : effect_(device), rain_(device) {
        // Counts an end only when playing falls; cutPending_ makes the fall caused by a newer
        // sound count as a cut instead.
        QObject::connect(&effect_, &QSoundEffect::playingChanged, [this] {
            if (effect_.isPlaying())
                return;
            if (cutPending_)
                cutPending_ = false;
            else
                ++counters_.finished;
        });
    }

    void play(const QString& path, bool wait) {
        if (!QFile::exists(path))
            return;
        if (effect_.isPlaying())
            cutPending_ = true; // the sound still playing is cut off
        effect_.stop();
        // The path already begins with ":/", so this gives a URL such as "qrc:/sounds/X.wav".
        effect_.setSource(QUrl(QStringLiteral("qrc") + path));
        effect_.play();
        // Counted as soon as play is asked for, whether or not the sound is later heard.
        ++counters_.started;
        if (wait)
            waitForEnd(recordingLengthMs(path) + kWaitMarginMs);
    }
    bool effectPlaying() const { return effect_.isPlaying(); }
    SoundCounters counters() const { return counters_; }
    Rain& rain() { return rain_; }

private:
    // Runs the audio thread's events until the sound ends.
    void waitForEnd(qint64 boundMs) {
        if (effect_.status() == QSoundEffect::Error)
            return;
        QEventLoop loop;
        // Seeded because playing may already have begun. The loop quits only on a fall after a
        // rise, so an effect that has not started yet does not end the wait at once.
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
        // Upper bound so a sound that never reports its end still releases the caller.
        QTimer::singleShot(static_cast<int>(boundMs), &loop, &QEventLoop::quit);
        // Runs the audio thread's events while the calling thread stays blocked inside run.
        loop.exec();
    }

    QSoundEffect effect_;
    Rain rain_;
    bool cutPending_ = false;
    SoundCounters counters_;
};

// The audio thread and the channels on it. Every call from the window's
// thread waits for the audio thread to carry it out, so a waiting sound
// holds the window's thread until it has been heard, as a synchronous sound
// does: nothing of the window runs meanwhile.
class AudioThread {
public:
    template <typename F> auto run(F f) {
        using R = decltype(f());
        if constexpr (std::is_void_v<R>) {
            QMetaObject::invokeMethod(&context_, f, Qt::BlockingQueuedConnection);
        } else {
            R result{};
            QMetaObject::invokeMethod(
                &context_, [&] { result = f(); }, Qt::BlockingQueuedConnection);
            return result;
        }
    }
    AudioThread() {
        thread_.setObjectName(QStringLiteral("audio"));
        thread_.start();
        // Channels is created inside run, so its sound objects are created on the audio thread and
        // belong to it.
        context_.moveToThread(&thread_);
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        run([&] { channels_ = std::make_unique<Channels>(device); });
    }
    ~AudioThread() {
        // The channels are destroyed on their own thread before it is stopped and joined.
        run([&] { channels_.reset(); });
        thread_.quit();
        thread_.wait();
    }
    Channels& channels() { return *channels_; }

private:
    QThread thread_;
    QObject context_;
    std::unique_ptr<Channels> channels_;
};

std::unique_ptr<AudioThread>& audioSlot() {
    static std::unique_ptr<AudioThread> audio;
    return audio;
}

void releaseAudio() {
    audioSlot().reset();
}

AudioThread* audio() {
    auto& slot = audioSlot();
    // With no output the result is null and every caller returns without doing anything.
    if (!slot && audioOutputAvailable()) {
        slot = std::make_unique<AudioThread>();
        // Released with the application at the latest, while its threads still run.
        static const bool registered = [] {
            qAddPostRoutine(releaseAudio);
            return true;
        }();
        Q_UNUSED(registered);
    }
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
    audio();
}

void StopAudio() {
    releaseAudio();
}

namespace {

void playOnChannel(const QString& path, bool wait) {
    if (AudioThread* a = audio())
        a->run([a, path, wait] { a->channels().play(path, wait); });
}

} // namespace

void PlayEffect(const QString& name, bool wait, bool enabled) {
    if (enabled)
        playOnChannel(QStringLiteral(":/sounds/") + name + QStringLiteral(".wav"), wait);
}

QString voiceContainerName() {
    return QStringLiteral("FynBSpeech2.rcc");
}

QStringList voiceSearchFolders() {
    return containerFolders();
}

bool loadVoice(const QStringList& folders) {
    // Unloads first, so at most one container is registered at a time.
    unloadVoice();
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(voiceContainerName());
        // Folders are tried in the given order; the first one whose file exists and registers
        // wins.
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
    // Example: language 1, which 2 and cell "C3" give "WRusM2C3"; an out-of-range language uses
    // index 0.
    const int index = (language >= 0 && language <= 3) ? language : 0;
    return QLatin1String(prefixes[index]) + QString::number(which) + cell;
}

void SayResource(const QString& name, bool wait, bool voiceOn) {
    if (voiceOn && voiceAvailable())
        playOnChannel(QStringLiteral(":/speech/") + name + QStringLiteral(".wav"), wait);
}

void SetRain(bool on) {
    if (AudioThread* a = audio())
        a->run([a, on] { a->channels().rain().set(on); });
}

bool rainPlaying() {
    // Uses the slot directly, so a query never starts audio and returns false when it is not
    // running.
    AudioThread* a = audioSlot().get();
    return a && a->run([a] { return a->channels().rain().playing(); });
}

qint64 rainOffset() {
    AudioThread* a = audioSlot().get();
    return a ? a->run([a] { return a->channels().rain().offset(); }) : 0;
}

bool effectPlaying() {
    AudioThread* a = audioSlot().get();
    return a && a->run([a] { return a->channels().effectPlaying(); });
}

SoundCounters soundCounters() {
    AudioThread* a = audioSlot().get();
    return a ? a->run([a] { return a->channels().counters(); }) : SoundCounters{};
}

} // namespace talvern
