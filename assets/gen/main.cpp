// talvern-artgen: renders every picture and sound of the catalog, the voice
// recordings and the contact sheets.
//
//   talvern-artgen pictures OUTDIR   pictures, boards, effect sounds and .qrc files
//   talvern-artgen voice OUTDIR ESPEAK   the 512 spoken cell names and speech.qrc
//   talvern-artgen sheet OUTDIR DOCSDIR   contact sheets of what OUTDIR holds

#include "common.h"
#include "output.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QtConcurrent>

#include "ui/fonts/fonts.h"

#include <atomic>
#include <cstdio>

using namespace artgen;
using talvern::assets::Kind;
using talvern::assets::Store;

namespace {

// Collects the generators of every asset group into one table keyed by asset name. renderPictures
// looks up each catalog entry in this table.
Registry buildRegistry() {
    Registry r;
    registerMenu(r);
    registerBoards(r);
    registerPieces(r);
    registerDialogs(r);
    registerClub(r);
    registerFlags(r);
    return r;
}

// Renders every catalog entry except sounds with its registered generator, then writes the effect
// sounds and the .qrc files. Returns 0 only when no picture write and no sound write reported a
// failure.
int renderPictures(const QString& outDir) {
    const Registry registry = buildRegistry();
    std::vector<const AssetInfo*> jobs;
    for (const AssetInfo& a : talvern::assets::catalog()) {
        if (a.kind == Kind::Sound)
            continue;
        // A catalog entry without a generator stops the run with 1 before any drawing starts. If
        // TALVERN_ARTGEN_PARTIAL is set, the entry is skipped instead and the rest still render.
        if (!registry.count(a.name)) {
            std::fprintf(stderr, "artgen: no drawing for %s\n", qPrintable(a.name));
            if (qEnvironmentVariableIsSet("TALVERN_ARTGEN_PARTIAL"))
                continue;
            return 1;
        }
        jobs.push_back(&a);
    }
    // The counter is atomic because blockingMap runs the lambda on several pool threads at once.
    // The registry is only read inside the lambda.
    std::atomic<int> failures{0};
    const bool report = qEnvironmentVariableIsSet("TALVERN_ARTGEN_TIMES");
    QtConcurrent::blockingMap(jobs, [&](const AssetInfo* a) {
        QElapsedTimer t;
        t.start();
        // at() is used because the registry is const, and the loop above already checked that
        // every queued name is present.
        const Frames frames = registry.at(a->name)(*a);
        if (report)
            std::fprintf(stderr, "%6lld ms %s\n", t.elapsed(), qPrintable(a->name));
        if (!writePicture(*a, frames, outDir))
            ++failures;
    });
    if (!writeSounds(outDir))
        ++failures;
    writeQrcFiles(outDir);
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform is set before QGuiApplication is built, so painting and font loading
    // work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    talvern::ui::installFontSubstitutions();
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: talvern-artgen pictures|voice|sheet OUTDIR [...]\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    const QString mode = args[1];
    const QString outDir = args[2];
    QDir().mkpath(outDir);
    // rc stays 2 for an unknown mode, and for voice or sheet given fewer than four arguments. The
    // summary line below then reports FAILED.
    int rc = 2;
    if (mode == QLatin1String("pictures"))
        rc = renderPictures(outDir);
    else if (mode == QLatin1String("voice") && args.size() >= 4)
        rc = makeVoice(outDir, args[3]);
    else if (mode == QLatin1String("sheet") && args.size() >= 4)
        rc = makeContactSheets(outDir, args[3]);
    std::fprintf(stderr, "artgen %s: %s in %.1f s\n", qPrintable(mode), rc == 0 ? "done" : "FAILED",
                 timer.elapsed() / 1000.0);
    return rc;
}
