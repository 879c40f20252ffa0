// "About me" and "The chairman".

#include "tabs.h"

#include "profileeditor.h"

#include "core/words.h"
#include "ui/attentionwindow.h"
#include "ui/pictures.h"
#include "ui/styledbutton.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

namespace talvern::account {

namespace {

// Bounds of the profile rows area. paintRows, ChairmanTab::mouseMoveEvent and clickAt must all use
// the same values for clicks to land on the painted rows.
constexpr int RowsLeft = 260;
constexpr int RowsRight = 700;
constexpr int RowsTop = 40;
constexpr int RowsBottom = 412;
constexpr int ChairmanRows = 12;

// Splits the area into count equal rows with integer division: 14 rows give 372 / 14 = 26 pixels
// and 12 rows give 31. Drawing starts from profileRows()[first]. With withTexts false only the
// icons are drawn.
void paintRows(QPainter& p, const TInfo14& info, int first, int count, bool withTexts,
               const std::function<void(QRect, int)>& band) {
    const int h = (RowsBottom - RowsTop) / count;
    for (int i = 0; i < count; ++i) {
        const ProfileRow& r = profileRows()[first + i];
        const QRect rect(RowsLeft, RowsTop + i * h, RowsRight - RowsLeft, h);
        // The band callback paints the row background before the icon and text go on top.
        band(rect, i);
        p.drawImage(QRect(rect.left() + 4, rect.top() + (h - 24) / 2, 24, 24),
                    loadPicture(QLatin1String(r.icon), {32, 32}));
        if (withTexts)
            p.drawText(rect.adjusted(36, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       info.*(r.field));
    }
}

} // namespace

const std::array<ProfileRow, 14>& profileRows() {
    // Built once on first call. The order ties each icon and field to the editor's kFields by
    // index.
    static const std::array<ProfileRow, 14> rows{{
        {"GAcName1", &TInfo14::Name1},
        {"GAcName2", &TInfo14::Name2},
        {"GAcAbout", &TInfo14::About},
        {"GAcTelephone", &TInfo14::Telephone},
        {"GAcEMail", &TInfo14::EMailO},
        {"GAcWebSite", &TInfo14::WebSite},
        {"GAcSkype", &TInfo14::Skype},
        {"GAcOK", &TInfo14::OK},
        {"GAcVK", &TInfo14::VK},
        {"GAcTelegram", &TInfo14::Telegram},
        {"GAcFaceBook", &TInfo14::FaceBook},
        {"GAcTwitter", &TInfo14::Twitter},
        {"GAcInstagramm", &TInfo14::Instagramm},
        {"GAcYouTube", &TInfo14::YouTube},
    }};
    return rows;
}

// Composes the result on a transparent 240 x 290 canvas. The face is drawn at (20, 20) in 200 x
// 250, then the frame picture over it so the frame covers the face's edges.
QImage framedAvatar(const QImage& avatar, QChar sex) {
    QImage out = loadPicture(QStringLiteral("GAcFrame"), {240, 290})
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage framed(out.size(), QImage::Format_ARGB32_Premultiplied);
    framed.fill(Qt::transparent);
    QPainter p(&framed);
    // A null avatar picks a placeholder: 'M' gives the male face and any other value the female
    // face.
    const QImage face = !avatar.isNull() ? avatar
                                         : loadPicture(sex == u'M' ? QStringLiteral("GAcNoM")
                                                                   : QStringLiteral("GAcNoF"),
                                                       {200, 250});
    p.drawImage(QRect(20, 20, 200, 250), face);
    p.drawImage(0, 0, out);
    return framed;
}

AboutMeTab::AboutMeTab(AccountContext& context, QWidget* parent) : TabPage(context, parent) {
    setObjectName(QStringLiteral("TabSheet5"));
    ButtonAva1 = makeButton("ButtonAva1", {30, 380, 200, 32});
    connect(ButtonAva1, &StyledButton::activated, this, &AboutMeTab::openEditor);
    // Re-enables or disables the button whenever the context's busy state flips.
    connect(&ctx_, &AccountContext::busyChanged, this, &AboutMeTab::refresh);
}

QString AboutMeTab::title() const {
    return text(w::AboutMe);
}

void AboutMeTab::refresh() {
    ButtonAva1->setText(text(w::RefreshProfile));
    ButtonAva1->setEnabled(ctx_.loggedIn() && !ctx_.busy());
}

void AboutMeTab::paintContent(QPainter& p) {
    const TFynUser& m = ctx_.member();
    // When logged out, the placeholder face is shown and the rows are painted without texts.
    p.drawImage(10, 30, framedAvatar(ctx_.loggedIn() ? ctx_.ownAvatar : QImage(), m.Sex));
    paintRows(p, m.Info, 0, 14, ctx_.loggedIn(), [&](QRect r, int i) { paintBand(p, r, i); });
}

void AboutMeTab::openEditor() {
    if (!ctx_.loggedIn() || ctx_.busy())
        return;
    // The editor is modal and is destroyed when this method returns. The chairman data is then
    // refreshed with an empty callback.
    TFAcc2 editor(ctx_, this);
    editor.exec();
    ctx_.refreshChairman({});
}

ChairmanTab::ChairmanTab(AccountContext& context, QWidget* parent) : TabPage(context, parent) {
    setObjectName(QStringLiteral("TabSheet6"));
    setMouseTracking(true);
}

QString ChairmanTab::title() const {
    return text(w::ChairmanOfClub) + QStringLiteral(" \"") + text(w::Talvern) + u'"';
}

void ChairmanTab::paintContent(QPainter& p) {
    // The chairman is the first top-ten entry. value(0) yields a default entry when the list is
    // empty.
    const TFynTop10 top = ctx_.topTen.value(0);
    p.drawImage(10, 40, framedAvatar(ctx_.chairmanAvatar, top.Sex));
    const TInfo14& c = ctx_.chairman;
    const QStringList lines{c.Name1, c.Name2, top.Nick, top.City};
    p.setPen(QColor(Qt::yellow));
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QRect(10, 334 + i * 20, 240, 20), Qt::AlignCenter, lines[i]);
    p.setPen(Qt::white);
    // Starts at row 2, since the two names are already drawn under the photo, and shows the
    // remaining twelve rows.
    paintRows(p, c, 2, ChairmanRows, true, [&](QRect r, int i) { paintBand(p, r, i); });
}

void ChairmanTab::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const bool over =
        at.x() >= RowsLeft && at.x() <= RowsRight && at.y() >= RowsTop && at.y() <= RowsBottom;
    setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
    TabPage::mouseMoveEvent(event);
}

void ChairmanTab::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        clickAt(event->position().toPoint());
    TabPage::mouseReleaseEvent(event);
}

void ChairmanTab::clickAt(QPoint at) {
    if (at.x() < RowsLeft || at.x() > RowsRight || at.y() < RowsTop || at.y() >= RowsBottom)
        return;
    // Row height is (412 - 40) / 12 = 31. Example: y = 100 gives 60 / 31 = 1, which maps to
    // profileRows()[3], the telephone.
    const int row = (at.y() - RowsTop) / ((RowsBottom - RowsTop) / ChairmanRows);
    if (row >= ChairmanRows)
        return;
    const ProfileRow& r = profileRows()[2 + row];
    const QString value = ctx_.chairman.*(r.field);
    // These five fields are copied to the clipboard. Every other field is opened in the browser,
    // but only when isBrowsableAddress accepts its value.
    const bool copies = r.field == &TInfo14::About || r.field == &TInfo14::Telephone ||
                        r.field == &TInfo14::EMailO || r.field == &TInfo14::Skype ||
                        r.field == &TInfo14::Telegram;
    if (copies) {
        QGuiApplication::clipboard()->setText(value);
        ShowAttention(this, text(w::CopiedToClipboard));
    } else if (isBrowsableAddress(value)) {
        QDesktopServices::openUrl(QUrl(value.trimmed()));
    }
}

} // namespace talvern::account
