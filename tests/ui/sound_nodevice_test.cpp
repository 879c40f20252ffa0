// Sound and voice with no audio output at all, and the WAV reader.

#include "ui/sound/sound.h"
#include "ui/sound/wave.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace talvern;

namespace {

// Reads the test tone from the resources linked into the test; a failed open is recorded and an
// empty array is returned.
QByteArray toneBytes() {
    QFile f(QStringLiteral(":/sounds/WTest.wav"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

} // namespace

TEST(NoAudioDevice, EverythingReturnsAndNothingPlays) {
    // Asserted first, because the checks below mean something only without output; main points the
    // audio library at a server that does not exist.
    ASSERT_FALSE(audioOutputAvailable());
    StartAudio();
    PlayEffect(QStringLiteral("WTest"), true, true);
    PlayEffect(QStringLiteral("WTest"), false, true);
    EXPECT_FALSE(effectPlaying());
    SetRain(true);
    EXPECT_FALSE(rainPlaying());
    // Loading the voice container still succeeds, yet saying a cell from it starts nothing, and
    // the started counter stays 0.
    ASSERT_TRUE(loadVoice({QStringLiteral(TEST_VOICE_DIR)}));
    SayResource(voiceName(0, 1, QStringLiteral("A1")), true, true);
    EXPECT_FALSE(effectPlaying());
    EXPECT_EQ(soundCounters().started, 0);
    unloadVoice();
    StopAudio();
}

TEST(Voice, NamesByLanguage) {
    struct Case {
        int language, which;
        const char* cell;
        const char* name;
    };
    // Languages 0 to 3 give Eng, Rus, Deu and Fra, and 7 falls back to Eng. Voice 2 gives M2,
    // except in French, where it gives F2.
    const Case cases[] = {{0, 1, "A1", "WEngM1A1"},
                          {1, 2, "H8", "WRusM2H8"},
                          {2, 1, "C3", "WDeuM1C3"},
                          {3, 2, "D5", "WFraF2D5"},
                          {7, 1, "B2", "WEngM1B2"}};
    for (const Case& c : cases)
        EXPECT_EQ(voiceName(c.language, c.which, QLatin1String(c.cell)), QLatin1String(c.name));
}

TEST(Voice, SearchOrderIsProgramFolderThenUpThenInstalled) {
    const QStringList folders = voiceSearchFolders();
    ASSERT_EQ(folders.size(), 4);
    EXPECT_EQ(folders[0], QCoreApplication::applicationDirPath());
    EXPECT_TRUE(folders[0].startsWith(folders[1]));
    // Beside an installed executable, then the data folder fixed at build time.
    EXPECT_EQ(folders[2], folders[1] + QStringLiteral("/share/talvern"));
    EXPECT_TRUE(folders[3].endsWith(QStringLiteral("/share/talvern")));
    QTemporaryDir dir;
    // A file under the container name that is not a resource container is not loaded.
    QFile bad(dir.filePath(voiceContainerName()));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a resource container");
    bad.close();
    EXPECT_FALSE(loadVoice({dir.path()}));
    EXPECT_FALSE(voiceAvailable());
}

TEST(Wave, ReadsTheFormatAndSamples) {
    const std::optional<Wave> wave = readWave(toneBytes());
    ASSERT_TRUE(wave.has_value());
    EXPECT_EQ(wave->format.sampleRate(), 8000);
    EXPECT_EQ(wave->format.channelCount(), 1);
    EXPECT_EQ(wave->format.sampleFormat(), QAudioFormat::Int16);
    // 8000 Hz for 0.3 s is 2400 samples, which at 2 bytes each makes 4800 bytes.
    EXPECT_EQ(wave->samples.size(), 4800); // 0.3 s of 16-bit samples
    EXPECT_EQ(wave->durationMs(), 300);
}

TEST(Wave, RefusesDamagedFiles) {
    const QByteArray good = toneBytes();
    QByteArray oversized = good;
    const qsizetype dataAt = good.indexOf("data");
    ASSERT_GT(dataAt, 0);
    // Overwrites the data chunk's size field, the 4 bytes after its tag, with a length far beyond
    // the bytes present.
    qToLittleEndian<quint32>(0x7FFFFFF0, oversized.data() + dataAt + 4);
    QByteArray twelveBit = good;
    // In the standard WAV layout the fmt body starts 8 bytes after its tag, and bits per sample
    // sit 14 bytes into it.
    qToLittleEndian<quint16>(12, twelveBit.data() + good.indexOf("fmt ") + 8 + 14);
    const QByteArray cases[] = {
        QByteArray(), good.left(11), good.left(dataAt + 6), QByteArray("RIFF\0\0\0\0WAVX", 12),
        oversized,    twelveBit,     good.left(dataAt + 8)};
    for (const QByteArray& bytes : cases)
        EXPECT_FALSE(readWave(bytes).has_value()) << bytes.size();
}

int main(int argc, char** argv) {
    // No sound server to be found, and none started on demand.
    QTemporaryDir dir;
    QFile conf(dir.filePath(QStringLiteral("client.conf")));
    // The config turns off starting a server on demand, and PULSE_SERVER names a socket that is
    // never created in the empty folder.
    if (conf.open(QIODevice::WriteOnly))
        conf.write("autospawn = no\n");
    conf.close();
    qputenv("PULSE_CLIENTCONFIG", conf.fileName().toUtf8());
    qputenv("PULSE_SERVER", ("unix:" + dir.filePath(QStringLiteral("absent"))).toUtf8());
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
