// Pictures of the dialogs and the styled label for the docs folder, taken on
// the offscreen platform: dialog_screenshots <folder>.

#include "ui/dialogs/aboutwindow.h"
#include "ui/dialogs/infowindow.h"
#include "ui/dialogs/messagewindow.h"
#include "ui/fynlabel/fynlabel.h"
#include "ui/theme.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTest>

using namespace talvern;

namespace {

// Shows the widget, waits until it is exposed, then waits a fixed 600 ms before grabbing, so each
// picture catches its animations part way through. A window that is never exposed only logs a
// warning; it is still grabbed and written under `name` inside `folder`.
void save(QWidget& w, const QString& folder, const char* name) {
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        qWarning("window not shown: %s", name);
    QTest::qWait(600); // let the animations and the fading text move on
    w.grab().save(QDir(folder).filePath(QLatin1String(name)));
}

// A panel in the game screen's gradient holding labels of every style.
class Sampler : public QWidget {
public:
    // Every label is parented to the sampler, so it is deleted with the panel. The lambda returns
    // the label so a case can set further properties after placing it.
    Sampler() {
        resize(640, 330);
        auto add = [this](const QString& text, QPoint at, QRgb colour) {
            auto* l = new TFynLabel(this);
            l->setCaption(text);
            l->setFontColour(colour);
            l->setAutoSize(true);
            l->move(at);
            return l;
        };
        add(QStringLiteral("Raised"), {10, 10}, themeColours(0).HeadingColour);
        add(QStringLiteral("Sunken"), {10, 75}, themeColours(0).HeadingColour)->setDown(true);
        auto* turned = add(QStringLiteral("Turned 30"), {400, 150}, qRgb(128, 128, 128));
        turned->setAngle(30);
        auto* up = add(QStringLiteral("Up 90"), {580, 10}, themeColours(1).HeadingColour);
        up->setAngle(90);
        auto* grad = add(QStringLiteral("Gradient"), {10, 140}, qRgb(200, 0, 0));
        grad->setGrad(true);
        grad->setColorTo(qRgb(255, 230, 0));
        auto* angled = add(QStringLiteral("Angled 45"), {10, 210}, qRgb(0, 0, 160));
        angled->setGrad(true);
        angled->setAngleGrad(45);
        angled->setColorTo(qRgb(0, 220, 220));
        // AutoSize is turned off again after add turned it on, so the later resize to 220 by 30 is
        // the size kept and DCenter centres the text inside that box.
        auto* small = add(QStringLiteral("Centred in 220"), {250, 20}, qRgb(0, 100, 0));
        small->setAutoSize(false);
        small->setFontSize(12);
        small->setAlign(TAlign::DCenter);
        small->resize(220, 30);
    }

protected:
    // Paints only the background, a gradient from theme 0's game colours over the full height; the
    // child labels paint themselves on top of it.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const TThemeColours& c = themeColours(0);
        FillGradient(c.GameTopColour, c.GameBottomColour, 0, height(), p, width());
    }
};

} // namespace

int main(int argc, char** argv) {
    // Falls back to the offscreen platform only when QT_QPA_PLATFORM is unset or empty, so a
    // caller can still choose another. It has to be set before QApplication is constructed,
    // because that is when the platform is picked.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The output folder is the first argument, else the current directory; mkpath creates missing
    // parents and does nothing if the folder already exists.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);

    // One message window is reused for four pictures and hidden after each save so that the next
    // show starts a fresh showing. Theme and language go back to 0 after the menu picture so the
    // Top10 picture uses the defaults.
    TFormQuest quest;
    quest.setKind(1);
    save(quest, folder, "message-won.png");
    quest.hide();
    quest.setKind(6);
    save(quest, folder, "message-leave.png");
    quest.hide();
    quest.setKind(9);
    quest.setTheme(1);
    quest.setLanguage(1);
    save(quest, folder, "message-menu-ru.png");
    quest.hide();
    quest.setKind(3);
    quest.setTheme(0);
    quest.setLanguage(0);
    quest.setTop10(QStringLiteral("120"), 3);
    save(quest, folder, "message-top10.png");
    quest.hide();

    // The no-op effect player keeps the About window silent. prepare runs before show, in the same
    // order the tests use.
    TFormAbout about;
    about.setEffectPlayer([](const QString&) {});
    about.setSiteAddresses(QStringLiteral("https://talvern.example/"),
                           QStringLiteral("https://www.talvern.example/"));
    about.prepare();
    save(about, folder, "about.png");
    about.hide();

    TFormInfo info;
    info.setChampions({{QStringLiteral("Anna"), QStringLiteral("  120")},
                       {QStringLiteral("Boris"), QStringLiteral("   95")},
                       {QStringLiteral("Computer"), QStringLiteral("   40")}});
    info.setPage(1);
    save(info, folder, "info-champions.png");
    info.hide();

    // main returns without app.exec(): each save already runs the event loop through qWait.
    Sampler sampler;
    save(sampler, folder, "fynlabel-sampler.png");
    return 0;
}
