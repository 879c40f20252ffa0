/*
 * Builds the welcome dialog and runs its local mode. The constructor creates the controls of both
 * modes and starts laid out for local mode. prepareLocal points the dialog at the caller's slot
 * records and settings, lays it out, applies language and theme and fills the fields. "Ok" or
 * Enter reaches CButton1Click, which hands network mode to networkOk and otherwise checks name and
 * password, writes the admitted player into the records and settings and accepts. A failed check
 * shows a red message line and moves the focus to the field to mend.
 */
#include "formpw.h"

#include "core/words.h"
#include "hashedit.h"
#include "localparts.h"
#include "net/peer/peerlink.h"
#include "ui/animatedpicture.h"
#include "ui/dialogs/dialogparts.h"
#include "ui/namedwidget.h"
#include "ui/pictures.h"
#include "ui/styledbutton.h"
#include "ui/theme.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace talvern {

namespace {

constexpr QSize kLocalSize(430, 255);
constexpr QSize kWelcomeFrame(120, 120);
constexpr int kWelcomeFrames = 10;
constexpr int kTextPixels = 16;
constexpr int kMessagePixels = 15;
constexpr int kButtonPixels = 24;
constexpr QRgb kMessageColour = qRgb(255, 0, 0);

} // namespace

TFormPw::TFormPw(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormPw"));
    setModal(true);
    // Title bar with system menu and close button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    createControls();
    // applyTheme also touches CButton3, Label5 and RadioGroup1, so both sets of controls are
    // created before any prepare call.
    createNetworkControls();
    layOutLocal();
}

TFormPw::~TFormPw() = default;

void TFormPw::createControls() {
    RxGIFAn1 = makeNamed<AnimatedPicture>(this, "RxGIFAn1");
    Label1 = makeNamed<QLabel>(this, "Label1");
    Edit1 = makeNamed<QLineEdit>(this, "Edit1");
    Label2 = makeNamed<QLabel>(this, "Label2");
    Edit2 = makeNamed<HashEdit>(this, "Edit2");
    Label3 = makeNamed<QLabel>(this, "Label3");
    Edit3 = makeNamed<HashEdit>(this, "Edit3");
    Label4 = makeNamed<QLabel>(this, "Label4");
    CButton1 = makeNamed<StyledButton>(this, "CButton1");
    CButton2 = makeNamed<StyledButton>(this, "CButton2");
    // Up to 20 characters can be typed, but admit keeps only the first kPlayerNameMax.
    Edit1->setMaxLength(kNameMaxTyped);
    // The casts give the list one element type; Enter in any field acts as "Ok".
    for (QLineEdit* edit : {Edit1, static_cast<QLineEdit*>(Edit2), static_cast<QLineEdit*>(Edit3)})
        connect(edit, &QLineEdit::returnPressed, this, &TFormPw::CButton1Click);
    connect(CButton1, &StyledButton::activated, this, &TFormPw::CButton1Click);
    connect(CButton2, &StyledButton::activated, this, &TFormPw::CButton2Click);
}

// The local mode: name, password and its check beside the picture, the
// message line across the window and the two buttons at the bottom.
void TFormPw::layOutLocal() {
    setShownMode(false);
    setFixedSize(kLocalSize);
    RxGIFAn1->setGeometry(QRect(QPoint(10, 15), kWelcomeFrame));
    constexpr int kLeft = 145;
    constexpr int kFieldWidth = 270;
    Label1->setGeometry(kLeft, 8, kFieldWidth, 20);
    Edit1->setGeometry(kLeft, 30, kFieldWidth, 26);
    Label2->setGeometry(kLeft, 62, kFieldWidth, 20);
    Edit2->setGeometry(kLeft, 84, kFieldWidth, 26);
    Label3->setGeometry(kLeft, 116, kFieldWidth, 20);
    Edit3->setGeometry(kLeft, 138, kFieldWidth, 26);
    // Runs after setFixedSize, so the message line spans the window less 10 pixels on each side.
    Label4->setGeometry(10, 172, width() - 20, 22);
    Label4->setAlignment(Qt::AlignCenter);
    CButton1->setGeometry(kLeft, 205, 130, 36);
    CButton2->setGeometry(kLeft + 140, 205, 130, 36);
    // Passwords are at most kPasswordMax characters, hidden while typed, and enabled again on
    // every local layout.
    for (HashEdit* edit : {Edit2, Edit3}) {
        edit->setMaxLength(kPasswordMax);
        edit->setEchoMode(QLineEdit::Password);
        edit->setEnabled(true);
    }
}

void TFormPw::applyLanguage(int language) {
    setWindowTitle(wordText(w::Welcome, language));
    Label1->setText(wordText(w::EnterYourName, language));
    Label2->setText(wordText(w::EnterYourPassword, language));
    Label3->setText(wordText(w::AndOnceMoreToCheck, language));
    // "Ok" stays the same in every language.
    CButton1->setText(QStringLiteral("Ok"));
    CButton2->setText(wordText(w::Cancel, language));
    const QFont text = cellFont(language, kTextPixels);
    for (QWidget* widget : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2),
                            static_cast<QWidget*>(Label3), static_cast<QWidget*>(Edit1),
                            static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Edit3)})
        widget->setFont(text);
    QFont message = cellFont(language, kMessagePixels);
    message.setBold(true);
    Label4->setFont(message);
}

void TFormPw::applyTheme(int theme) {
    const TThemeColours& colours = themeColours(theme);
    // Before the first prepare call settings_ is null and language 0 is used.
    const QFont buttons = cellFont(settings_ ? settings_->Language : 0, kButtonPixels);
    for (StyledButton* button : {CButton1, CButton2, CButton3})
        prepareButton(button, colours, buttons);
    for (QWidget* label : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2),
                           static_cast<QWidget*>(Label3), static_cast<QWidget*>(Label5),
                           static_cast<QWidget*>(RadioGroup1)})
        setTextColour(label, colours.TextColour);
    // The message line is red whatever the theme.
    setTextColour(Label4, kMessageColour);
    update();
}

void TFormPw::prepareLocal(int slot, ClubRecords& records, TSettings& settings) {
    network_ = false;
    slot_ = slot;
    records_ = &records;
    settings_ = &settings;
    // Cleared so that a showing closed without an admission leaves both names empty.
    playerName_.clear();
    opponentName_.clear();
    layOutLocal();
    applyLanguage(settings.Language);
    applyTheme(settings.Theme);
    fillLocal();
    centreOnParent(this);
}

// The slot's name when it has one, else the name typed last time; empty
// passwords; for a member only the password may be typed.
void TFormPw::fillLocal() {
    const bool newPlayer = slot_ == kNewPlayerSlot;
    // Outside slots 1 to 10, or for a slot with no name, the name typed last time fills the field.
    const QString name = slot_ >= 1 && slot_ <= 10 ? shownName(records_->slots[slot_]) : QString();
    Edit1->setText(name.isEmpty() ? settings_->PlayerName : name);
    Edit2->clear();
    Edit3->clear();
    Label4->clear();
    Label4->hide();
    // For a member the name and the check field are disabled, so only the password can be typed.
    for (QWidget* widget : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Edit1),
                            static_cast<QWidget*>(Label3), static_cast<QWidget*>(Edit3)})
        widget->setEnabled(newPlayer);
    startingField()->setFocus();
}

QLineEdit* TFormPw::startingField() const {
    return network_ || slot_ == kNewPlayerSlot ? Edit1 : static_cast<QLineEdit*>(Edit2);
}

bool TFormPw::askLocal(int slot, ClubRecords& records, TSettings& settings) {
    prepareLocal(slot, records, settings);
    return exec() == QDialog::Accepted;
}

void TFormPw::showEvent(QShowEvent* event) {
    // The animation is loaded again on every showing and stopped in hideEvent.
    RxGIFAn1->setAnimation(
        loadAnimation(QStringLiteral("GWelcome"), kWelcomeFrame, kWelcomeFrames));
    RxGIFAn1->play();
    QDialog::showEvent(event);
    startingField()->setFocus();
}

void TFormPw::hideEvent(QHideEvent* event) {
    RxGIFAn1->stop();
    QDialog::hideEvent(event);
}

void TFormPw::paintEvent(QPaintEvent*) {
    // Theme 0 until a prepare call has set the settings.
    paintDialogGradient(this, themeColours(settings_ ? settings_->Theme : 0));
}

// "Ok", or Enter in any of the three fields.
void TFormPw::CButton1Click() {
    // Before any prepare call "Ok" does nothing.
    if (!records_ || !settings_)
        return;
    if (network_) {
        networkOk();
        return;
    }
    if (!nameAccepted() || !passwordAccepted())
        return;
    admit();
    accept();
}

// A name of blanks alone would leave a player without a name in the table.
bool TFormPw::nameAccepted() {
    // "   " is refused; " Ann " passes and keeps its blanks, since admit uses the untrimmed text.
    if (!Edit1->text().trimmed().isEmpty())
        return true;
    showMessage(w::IncorrectName, Edit1);
    return false;
}

bool TFormPw::passwordAccepted() {
    if (slot_ == kNewPlayerSlot) {
        // A new player passes when both fields agree, including both empty.
        if (Edit2->text() == Edit3->text())
            return true;
        showMessage(w::PasswordsDoNotCoincide, Edit2);
        return false;
    }
    // The typed password is padded before it is compared with the stored one; slots other than 1
    // to 5 and the new-player slot always get the incorrect-password message.
    if (slot_ >= 1 && slot_ <= 5 && padPassword(Edit2->text()) == records_->slots[slot_].Pw)
        return true;
    showMessage(w::IncorrectPassword, Edit2);
    return false;
}

void TFormPw::admit() {
    // The new player's record is made from the full typed name, while the shown name is cut to
    // kPlayerNameMax.
    const QString name = Edit1->text().left(kPlayerNameMax);
    if (slot_ == kNewPlayerSlot)
        records_->slots[kNewPlayerSlot] = newPlayerRecord(Edit1->text(), Edit2->text());
    opponentName_ = wordText(w::Computer, settings_->Language).left(kPlayerNameMax);
    playerName_ = name;
    // Kept in the settings so that the next fillLocal for a slot without a name offers it.
    settings_->PlayerName = name;
}

void TFormPw::showMessage(const Word& word, QLineEdit* mend) {
    Label4->setText(wordText(word, settings_->Language));
    Label4->show();
    // The focus goes to the field to mend, so the player can retype at once.
    mend->setFocus();
}

} // namespace talvern
