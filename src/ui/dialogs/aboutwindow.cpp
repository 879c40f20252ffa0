/*
 * Builds the About dialog once in the constructor. prepare refreshes it for a theme and language,
 * starts the logo and banner animations and arms firstPaint_. The first paintEvent after that
 * plays the About sound through player_, starts the fading version and release-date lines and
 * picks the site to show. Hiding the dialog stops both animations and the fading text. showAbout
 * stores the theme, language and sound setting, calls prepare and runs the dialog modally.
 */
#include "aboutwindow.h"

#include "core/words.h"

#include "dialogparts.h"
#include "fadingtext.h"
#include "ui/animatedpicture.h"
#include "ui/pictures.h"
#include "ui/sound/sound.h"
#include "ui/styledbutton.h"
#include "ui/theme.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>
#include <QUrl>

namespace talvern {

namespace {

// Keeps only the first two parts of TALVERN_VERSION: "2.5.1" gives "V 2.5", and "3" gives "V 3.0",
// because a missing second part defaults to "0".
QString versionLine() {
    const QStringList parts = QStringLiteral(TALVERN_VERSION).split(QLatin1Char('.'));
    return QStringLiteral("V ") + parts.value(0) + QLatin1Char('.') +
           parts.value(1, QStringLiteral("0"));
}

// A language outside 0..3 falls back to index 0; for example, language 2 gives "CAPTLVDG".
QString captionName(int language) {
    static const char letters[4] = {'E', 'R', 'D', 'F'};
    const int index = (language >= 0 && language <= 3) ? language : 0;
    return QStringLiteral("CAPTLV") + QLatin1Char(letters[index]) + QLatin1Char('G');
}

QLabel* pictureLabel(QWidget* parent, const char* name, QRect at) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(at);
    return label;
}

} // namespace

// The default player passes sound_ as it stands at play time, so setSoundEnabled or showAbout
// affects the sounds played after it.
TFormAbout::TFormAbout(QWidget* parent)
    : QDialog(parent), player_([this](const QString& name) { PlayEffect(name, false, sound_); }),
      caption_(pictureLabel(this, "Image0", {62, 5, 430, 48})),
      icon_(pictureLabel(this, "Image2", {5, 5, 48, 48})), logo_(new AnimatedPicture(this)),
      fading_(new TFadingText(this)), panel_(new QFrame(this)),
      banner_(new AnimatedPicture(panel_)), siteTitle_(new QLabel(panel_)),
      siteLink_(new QLabel(panel_)), ok_(new StyledButton(this)) {
    setObjectName(QStringLiteral("FormAbout"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(500, 350);
    logo_->setObjectName(QStringLiteral("Image1"));
    logo_->setGeometry(59, 66, 64, 64);
    fading_->setObjectName(QStringLiteral("TextFade1"));
    fading_->setGeometry(195, 71, 290, 50);
    panel_->setObjectName(QStringLiteral("Panel1"));
    panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel_->setGeometry(215, 140, 250, 120);
    banner_->setObjectName(QStringLiteral("RxGIFAn1"));
    banner_->move(5, 4);
    siteTitle_->setObjectName(QStringLiteral("Label1"));
    siteTitle_->setGeometry(5, 62, 240, 24);
    siteTitle_->setAlignment(Qt::AlignCenter);
    siteLink_->setObjectName(QStringLiteral("Label2"));
    siteLink_->setGeometry(5, 88, 240, 24);
    siteLink_->setAlignment(Qt::AlignCenter);
    siteLink_->setCursor(Qt::PointingHandCursor);
    siteLink_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(siteLink_, &QLabel::linkActivated, this,
            [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); });
    ok_->setObjectName(QStringLiteral("CButton1"));
    ok_->setText(QStringLiteral("Ok"));
    ok_->setGeometry(215, 286, 250, 31);
    connect(ok_, &StyledButton::activated, this, [this] {
        fading_->stop();
        accept();
    });
}

void TFormAbout::setSiteAddresses(const QString& first, const QString& second) {
    sites_[0] = first;
    sites_[1] = second;
}

QImage TFormAbout::recolourForTheme(const QImage& picture, int theme) {
    return RecolourPicture(picture, theme);
}

void TFormAbout::prepare() {
    const TThemeColours& colours = themeColours(theme_);
    setWindowTitle(wordText(w::About, language_));
    // The caption is loaded at 600x60 and recoloured for the theme, then scaled to the 430x48
    // label without keeping its aspect ratio.
    const QImage caption = loadPicture(captionName(language_), {600, 60});
    caption_->setPixmap(
        QPixmap::fromImage(recolourForTheme(caption, theme_)
                               .scaled(430, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    icon_->setPixmap(QPixmap::fromImage(loadPicture(QStringLiteral("AppIcon"), {48, 48})));
    logo_->setAnimation(loadAnimation(QStringLiteral("Logo"), {64, 64}, 1));
    banner_->setAnimation(dialogAnimation(QStringLiteral("GBanner")));
    prepareButton(ok_, colours, comicPixels(24));
    // A style sheet with the theme's text colour, used by the site title below.
    const QString text = QStringLiteral("color: %1").arg(QColor(colours.TextColour).name());
    fading_->setFont(comicPixels(24, true));
    fading_->setTextColour(colours.TextColour);
    // Left empty here; the version lines are set and started on the first paint, so the fade
    // begins once the window is on screen.
    fading_->setLines({});
    siteTitle_->setFont(comicPixels(16));
    siteTitle_->setStyleSheet(text);
    siteTitle_->setText(wordText(w::OfficialSite, language_));
    siteLink_->setFont(comicPixels(16));
    // Cleared here; showSite fills it on the first paint.
    siteLink_->clear();
    logo_->play();
    banner_->play();
    centreOnParent(this);
    // Set last, so the next paintEvent runs onFirstPaint once.
    firstPaint_ = true;
}

void TFormAbout::showAbout(int theme, int language, bool sound) {
    theme_ = theme;
    language_ = language;
    sound_ = sound;
    prepare();
    exec();
}

// The first paint after an opening plays the sound, starts the fading text
// and picks the site address shown this time.
void TFormAbout::onFirstPaint() {
    // Cleared first, so later paints, including those caused by the changes below, do not run this
    // again.
    firstPaint_ = false;
    // An empty player means no sound is played.
    if (player_)
        player_(QStringLiteral("WAbout"));
    fading_->setLines({versionLine(), wordText(w::ReleaseDate, language_), QString()});
    fading_->start();
    showSite();
}

// One of the two addresses at random; an empty one never shows: with only one
// address that one, with none the site line is hidden.
void TFormAbout::showSite() {
    QStringList sites;
    for (const QString& s : sites_)
        if (!s.isEmpty())
            sites.append(s);
    // With both addresses set, bounded(2) picks index 0 or 1. With only one set, the list holds
    // one address and bounded(1) always gives 0.
    site_ = sites.isEmpty() ? QString()
                            : sites.at(QRandomGenerator::global()->bounded(int(sites.size())));
    siteTitle_->setVisible(!site_.isEmpty());
    siteLink_->setVisible(!site_.isEmpty());
    siteLink_->setText(site_.isEmpty() ? QString()
                                       : QStringLiteral("<a href=\"%1\">%2</a>")
                                             .arg(site_.toHtmlEscaped(), site_.toHtmlEscaped()));
}

void TFormAbout::paintEvent(QPaintEvent*) {
    const TThemeColours& colours = themeColours(theme_);
    {
        QPainter p(this);
        FillGradient(colours.DialogTopColour, colours.DialogBottomColour, 0, height(), p, width());
        // A 4-pixel bar in the heading colour, from y 56 to 59, just under the 48-pixel caption.
        p.fillRect(0, 56, width(), 4, QColor(colours.HeadingColour));
    }
    if (firstPaint_)
        onFirstPaint();
}

void TFormAbout::hideEvent(QHideEvent* event) {
    // Runs whenever the dialog hides, whether through Ok, the close button or anything else, so no
    // timer keeps running behind a hidden window.
    stopAll();
    QDialog::hideEvent(event);
}

void TFormAbout::stopAll() {
    logo_->stop();
    banner_->stop();
    fading_->stop();
}

} // namespace talvern
