/*
 * A fixed-size dialog for choosing the club address. It opens with the stored choice, and shows
 * the root of the club in use as a greyed hint when no choice is stored. Ok passes the text to
 * writeChosenClub and closes only if that succeeds. Otherwise the window stays open and shows a
 * red note that says whether the text was an address that could not be saved or an invalid one.
 * The labels use the theme's text colour, and the background is the theme's dialog gradient.
 */
#include "clubaddressdialog.h"

#include "core/clubwords.h"
#include "records/clubaddress.h"
#include "ui/options/languageapply.h"
#include "ui/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace talvern {

namespace {
constexpr int kWidth = 420;
constexpr int kHeight = 190;

// The root of the club in use, shown when no club has been chosen.
QString clubInUse() {
    QString root = pathListUrl(clubConfig()).toString();
    // Keeps the text up to and including the last slash, so "a/b/list" gives "a/b/". A text
    // without a slash gives an empty hint, because lastIndexOf returns -1.
    return root.left(root.lastIndexOf(u'/') + 1);
}
} // namespace

ClubAddressDialog::ClubAddressDialog(QString dataFolder, int language, int theme, QWidget* parent)
    : QDialog(parent), folder_(std::move(dataFolder)), language_(language), theme_(theme) {
    setObjectName(QStringLiteral("ClubAddressDialog"));
    setWindowTitle(wordText(w::ClubAddressTitle, language_));
    setFixedSize(kWidth, kHeight);
    const QFont font = uiFont(language_, 13);
    help_ = new QLabel(wordText(w::ClubAddressHelp, language_), this);
    help_->setObjectName(QStringLiteral("LabelClubAddressHelp"));
    help_->setWordWrap(true);
    help_->setGeometry(12, 8, kWidth - 24, 64);
    edit_ = new QLineEdit(readChosenClub(folder_), this);
    edit_->setObjectName(QStringLiteral("EditClubAddress"));
    edit_->setPlaceholderText(clubInUse());
    edit_->setMaxLength(400);
    edit_->setGeometry(12, 76, kWidth - 24, 28);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("LabelClubAddressNote"));
    note_->setWordWrap(true);
    note_->setGeometry(12, 106, kWidth - 24, 40);
    ok_ = new QPushButton(QStringLiteral("Ok"), this);
    ok_->setObjectName(QStringLiteral("ButtonClubAddressOk"));
    ok_->setGeometry(kWidth - 232, kHeight - 38, 106, 28);
    ok_->setDefault(true);
    cancel_ = new QPushButton(wordText(w::Cancel, language_), this);
    cancel_->setObjectName(QStringLiteral("ButtonClubAddressCancel"));
    cancel_->setGeometry(kWidth - 118, kHeight - 38, 106, 28);
    for (QWidget* w :
         {static_cast<QWidget*>(help_), static_cast<QWidget*>(edit_), static_cast<QWidget*>(note_),
          static_cast<QWidget*>(ok_), static_cast<QWidget*>(cancel_)})
        w->setFont(font);
    const TThemeColours& c = themeColours(theme_);
    for (QLabel* label : {help_, note_})
        label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(c.TextColour).name()));
    // A club chosen elsewhere is announced from the start, in the normal theme colour rather than
    // the fault style.
    if (clubChosenOutside())
        showNote(wordText(w::ClubAddressOverridden, language_), false);
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (keep())
            accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

bool ClubAddressDialog::keep() {
    QString error;
    if (writeChosenClub(folder_, edit_->text(), &error))
        return true;
    // A blank entry, or one for which parseClubUrl gives a non-empty result, counts as an address
    // that failed to save. Any other text is reported as invalid.
    const bool address =
        edit_->text().trimmed().isEmpty() || !parseClubUrl(edit_->text(), nullptr).isEmpty();
    showNote(wordText(address ? w::ClubAddressNotSaved : w::ClubAddressInvalid, language_), true);
    return false;
}

void ClubAddressDialog::showNote(const QString& note, bool fault) {
    note_->setText(note);
    // The fault style replaces the constructor's theme colour for good: a later note without a
    // fault stays red and bold.
    if (fault)
        note_->setStyleSheet(QStringLiteral("color: #ff4040; font-weight: bold;"));
}

void ClubAddressDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const TThemeColours& c = themeColours(theme_);
    FillGradient(c.DialogTopColour, c.DialogBottomColour, 0, height(), p, width());
}

} // namespace talvern
