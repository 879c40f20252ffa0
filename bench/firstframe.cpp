// Start-up time to the first frame on screen: starts a program, then grabs a
// small square at the middle of the screen every 2 ms until it shows the
// silver of the intro's panels (0xC0C0C0), and prints the milliseconds from
// the start of the program to that grab, then the program's peak resident
// memory one second later. Runs on an X display (Xvfb with a black root).
// Usage: firstframe PROGRAM [ARGS...]

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <cstdio>

namespace {

bool showsSilver(const QImage& image) {
    int silver = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            silver += image.pixel(x, y) == qRgb(0xC0, 0xC0, 0xC0) ? 1 : 0;
    return silver * 2 > image.width() * image.height();
}

QString peakMemory(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return QString::fromLatin1(line.mid(6).trimmed());
    return QStringLiteral("?");
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: firstframe PROGRAM [ARGS...]\n");
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPoint centre = screen->geometry().center();
    const auto grab = [&] {
        return screen->grabWindow(0, centre.x() - 8, centre.y() - 8, 16, 16).toImage();
    };
    if (showsSilver(grab())) {
        std::fprintf(stderr, "firstframe: the screen already shows the panel colour\n");
        return 2;
    }
    QProcess program;
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    program.start(args.first(), args.mid(1));
    program.waitForStarted();
    qint64 ms = -1;
    while (timer.elapsed() < 60000 && program.state() == QProcess::Running) {
        if (showsSilver(grab())) {
            ms = timer.elapsed();
            break;
        }
        QThread::msleep(2);
    }
    QThread::sleep(1);
    const QString memory = peakMemory(program.processId());
    program.kill();
    program.waitForFinished();
    if (ms < 0) {
        std::fprintf(stderr, "firstframe: no frame within 60 s\n");
        return 1;
    }
    std::printf("%lld %s\n", ms, qPrintable(memory));
    return 0;
}
