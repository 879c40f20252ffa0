/*
 * Turns generated assets into files under an output directory. outputPath picks the folder and
 * extension from an asset's kind, store and jpeg flag. writePicture checks the drawn frames
 * against the table entry and joins them into one strip. writeQrcFiles lists catalog entries in
 * two Qt resource files, and wavBytes with writeWav encodes float samples as WAV. Both
 * writePicture and relativeFile go through outputPath, so the written files and the qrc entries
 * name the same paths.
 */
#include "output.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace artgen {

using talvern::assets::Kind;
using talvern::assets::Store;

// Sounds go to speech or sounds by store, and any other kind goes to boards or pictures. For
// example, a jpeg picture named X under "out" gives "out/pictures/X.jpg".
QString outputPath(const AssetInfo& a, const QString& outDir) {
    QString folder;
    if (a.kind == Kind::Sound)
        folder = a.store == Store::Speech ? QStringLiteral("speech") : QStringLiteral("sounds");
    else
        folder = a.store == Store::Boards ? QStringLiteral("boards") : QStringLiteral("pictures");
    const QString ext = a.kind == Kind::Sound ? QStringLiteral(".wav")
                        : a.jpeg              ? QStringLiteral(".jpg")
                                              : QStringLiteral(".png");
    return outDir + '/' + folder + '/' + a.name + ext;
}

bool writePicture(const AssetInfo& a, const Frames& frames, const QString& outDir) {
    const int n = int(frames.size());
    // Both the frame count and each frame's size must equal the table's values; one mismatch
    // refuses the whole asset.
    bool sizeOk = n == a.frames;
    for (const QImage& f : frames)
        sizeOk = sizeOk && f.width() == a.width && f.height() == a.height;
    if (!sizeOk) {
        std::fprintf(stderr, "artgen: %s drawn with %d frame(s) of %dx%d, table says %d of %dx%d\n",
                     qPrintable(a.name), n, n ? frames[0].width() : 0, n ? frames[0].height() : 0,
                     a.frames, a.width, a.height);
        return false;
    }
    // Frame i lands at x = i * a.width, so three 32x32 frames make a 96x32 strip.
    QImage out(a.width * n, a.height, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    {
        QPainter p(&out);
        // Source mode copies each frame's alpha as it is instead of blending it over the
        // transparent fill. The painter's scope closes before the image is written.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (int i = 0; i < n; ++i)
            p.drawImage(i * a.width, 0, frames[i]);
    }
    const QString path = outputPath(a, outDir);
    QDir().mkpath(QFileInfo(path).path());
    QImageWriter w(path, a.jpeg ? "jpg" : "png");
    if (a.jpeg) {
        w.setQuality(88);
        // JPEG holds no alpha, so the strip is flattened to RGB32 before writing at quality 88.
        out = out.convertToFormat(QImage::Format_RGB32);
    }
    if (a.kind == Kind::Animation) {
        // These text entries carry the frame count and delay so a reader can split the strip back
        // into frames.
        w.setText(QStringLiteral("Frames"), QString::number(n));
        w.setText(QStringLiteral("Delay"), QString::number(a.delayMs));
    }
    if (!w.write(out)) {
        std::fprintf(stderr, "artgen: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(w.errorString()));
        return false;
    }
    return true;
}

namespace {

void writeQrc(const QString& path, const QList<QPair<QString, QString>>& entries) {
    // entries: (resource path without leading ":/", file path relative to the qrc)
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit.
    f.open(QIODevice::WriteOnly | QIODevice::Text);
    QTextStream s(&f);
    s << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (const auto& [alias, file] : entries)
        s << "  <file alias=\"" << alias << "\">" << file << "</file>\n";
    s << "</qresource>\n</RCC>\n";
    s.flush();
    f.commit();
}

QString relativeFile(const AssetInfo& a) {
    const QString full = outputPath(a, QStringLiteral("."));
    // With "." as the directory, outputPath returns "./folder/name.ext", and mid(2) drops the
    // "./".
    return full.mid(2);
}

} // namespace

void writeQrcFiles(const QString& outDir) {
    QList<QPair<QString, QString>> builtin, boards;
    for (const AssetInfo& a : talvern::assets::catalog()) {
        // Speech assets go into neither resource file.
        if (a.store == Store::Speech)
            continue;
        // mid(2) removes the leading ":/" so the alias matches the qresource prefix "/".
        const QString res = talvern::assets::resourcePath(a).mid(2);
        (a.store == Store::Boards ? boards : builtin).append({res, relativeFile(a)});
    }
    // Board 1's picture is also reachable under the spelling of its strips.
    boards.append({QStringLiteral("boards/Qel2BMarb.png"), QStringLiteral("boards/QEL2BMARB.png")});
    writeQrc(outDir + QStringLiteral("/talvern_assets.qrc"), builtin);
    writeQrc(outDir + QStringLiteral("/boards.qrc"), boards);
}

QByteArray wavBytes(const std::vector<float>& samples, int rate) {
    QByteArray out;
    auto put32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [&](quint16 v) {
        out.append(char(v & 0xFF));
        out.append(char(v >> 8));
    };
    // Each sample takes two bytes.
    const quint32 dataBytes = quint32(samples.size() * 2);
    out.append("RIFF");
    // The RIFF size counts everything after this field: 4 bytes of "WAVE", 24 of fmt chunk, 8 of
    // data header (36 in all), plus the samples.
    put32(36 + dataBytes);
    out.append("WAVEfmt ");
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(quint32(rate));
    // The byte rate is the sample rate times the two-byte block, which the next two fields give as
    // block align 2 and 16 bits.
    put32(quint32(rate * 2));
    put16(2);
    put16(16);
    out.append("data");
    put32(dataBytes);
    for (float s : samples) {
        // Samples are clamped to [-1, 1] and scaled by 32767, so 0.5 gives 16384 after rounding
        // and -1 gives -32767, never -32768.
        const int v = int(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        // Going through qint16 keeps the two's-complement bits, and put16 writes them
        // little-endian.
        put16(quint16(qint16(v)));
    }
    return out;
}

bool writeWav(const QString& path, const std::vector<float>& samples, int rate) {
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(wavBytes(samples, rate));
    // The result comes from commit alone; when it fails, an existing file at path stays as it was.
    return f.commit();
}

} // namespace artgen
