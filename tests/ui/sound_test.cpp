// Sound and voice against a real audio output: a PulseAudio null sink started
// for this test in a private folder. Without PulseAudio the tests are skipped
// (the no-device path has its own test program).

#include "ui/sound/sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <string_view>

using namespace talvern;

namespace {

bool gHaveSink = false;

// Runs call() and returns how many sounds it started and how many of them
// had played to their end by the time it returned.
template <typename Call> SoundCounters countsOf(Call call) {
    const SoundCounters before = soundCounters();
    call();
    const SoundCounters after = soundCounters();
    return {after.started - before.started, after.finished - before.finished};
}

bool playedToTheEnd(SoundCounters c) {
    return c.started == 1 && c.finished == 1;
}
bool silent(SoundCounters c) {
    return c.started == 0 && c.finished == 0;
}

// The PulseAudio server of this test: a null sink on a socket in a private folder.
class NullSink {
public:
    bool start() {
        const QString exe = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (exe.isEmpty() || !dir_.isValid())
            return false;
        const QString socket = dir_.filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        env.insert(QStringLiteral("HOME"), dir_.path());
        process_.setProcessEnvironment(env);
        process_.setProgram(exe);
        process_.setArguments(
            {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
             QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=0"),
             QStringLiteral("-L"), QStringLiteral("module-null-sink"), QStringLiteral("-L"),
             QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket});
        process_.start();
        if (!process_.waitForStarted(5000))
            return false;
        for (int i = 0; i < 100 && !QFile::exists(socket); ++i)
            QThread::msleep(50);
        if (!QFile::exists(socket))
            return false;
        qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
        return true;
    }
    ~NullSink() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(3000))
                process_.kill();
            process_.waitForFinished(3000);
        }
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
};

class Sound : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gHaveSink)
            GTEST_SKIP() << "no PulseAudio null sink on this machine";
        StartAudio();
    }
    void TearDown() override {
        unloadVoice();
        StopAudio();
    }
};

} // namespace

TEST_F(Sound, OutputIsThere) {
    EXPECT_TRUE(audioOutputAvailable());
}

TEST_F(Sound, WaitingEffectPlaysToItsEnd) {
    // Nothing of the calling thread runs while it waits: not even a timer due at once.
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    EXPECT_TRUE(playedToTheEnd(countsOf([] { PlayEffect(QStringLiteral("WTest"), true, true); })));
    EXPECT_FALSE(timerRan);
    EXPECT_FALSE(effectPlaying());
    QTRY_VERIFY(timerRan);
}

TEST_F(Sound, EffectWithoutWaitReturnsWhileItPlays) {
    const SoundCounters before = soundCounters();
    PlayEffect(QStringLiteral("WTest"), false, true);
    EXPECT_EQ(soundCounters().finished, before.finished);
    QTRY_VERIFY_WITH_TIMEOUT(effectPlaying(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!effectPlaying(), 5000);
    EXPECT_EQ(soundCounters().finished, before.finished + 1);
}

TEST_F(Sound, NextSoundCutsOffTheOneStillPlaying) {
    const SoundCounters before = soundCounters();
    PlayEffect(QStringLiteral("WTest"), false, true);
    QTRY_VERIFY_WITH_TIMEOUT(effectPlaying(), 5000);
    PlayEffect(QStringLiteral("WTest"), false, true);
    QTRY_VERIFY_WITH_TIMEOUT(!effectPlaying(), 5000);
    const SoundCounters after = soundCounters();
    EXPECT_EQ(after.started - before.started, 2);
    EXPECT_EQ(after.finished - before.finished, 1);
}

TEST_F(Sound, DisabledOrMissingEffectPlaysNothing) {
    EXPECT_TRUE(silent(countsOf([] { PlayEffect(QStringLiteral("WTest"), true, false); })));
    EXPECT_TRUE(silent(countsOf([] { PlayEffect(QStringLiteral("NoSuchSound"), true, true); })));
    EXPECT_FALSE(effectPlaying());
}

TEST_F(Sound, VoiceFromTheFirstFolderThatHoldsTheContainer) {
    QTemporaryDir empty, second;
    ASSERT_TRUE(QFile::copy(QStringLiteral(TEST_VOICE_DIR "/FynBSpeech2.rcc"),
                            second.filePath(QStringLiteral("FynBSpeech2.rcc"))));
    EXPECT_FALSE(loadVoice({empty.path()}));
    EXPECT_FALSE(voiceAvailable());
    EXPECT_TRUE(silent(countsOf([] { SayResource(QStringLiteral("WEngM1A1"), true, true); })));

    ASSERT_TRUE(loadVoice({empty.path(), QStringLiteral(TEST_VOICE_DIR), second.path()}));
    EXPECT_EQ(voiceContainerPath(), QStringLiteral(TEST_VOICE_DIR "/FynBSpeech2.rcc"));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/speech/WEngM1A1.wav")));
    EXPECT_TRUE(
        playedToTheEnd(countsOf([] { SayResource(QStringLiteral("WEngM1A1"), true, true); })));
    EXPECT_FALSE(effectPlaying());
    // Voice off, or a name the container does not hold: nothing is heard.
    EXPECT_TRUE(silent(countsOf([] { SayResource(QStringLiteral("WEngM1A1"), true, false); })));
    EXPECT_TRUE(silent(countsOf([] { SayResource(QStringLiteral("WEngM1B1"), true, true); })));

    unloadVoice();
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/speech/WEngM1A1.wav")));
}

TEST_F(Sound, RainGoesOnFromWhereItStopped) {
    SetRain(true);
    EXPECT_TRUE(rainPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(rainOffset() != 0, 5000);
    SetRain(false);
    EXPECT_FALSE(rainPlaying());
    const qint64 stoppedAt = rainOffset();
    QTest::qWait(200);
    EXPECT_EQ(rainOffset(), stoppedAt); // nothing is read while it is stopped
    SetRain(true);
    EXPECT_EQ(rainOffset(), stoppedAt); // not back to the beginning
    QTRY_VERIFY_WITH_TIMEOUT(rainOffset() != stoppedAt, 5000);
    SetRain(false);
}

int main(int argc, char** argv) {
    NullSink sink;
    // Listing the tests needs no sound server.
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::string_view(argv[i]) == "--gtest_list_tests";
    gHaveSink = !listing && sink.start();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // The program stops the audio before its application object goes (the
    // main window's destructor does); a sample still loading while the
    // application is torn down can crash inside the audio library.
    return RUN_ALL_TESTS();
}
