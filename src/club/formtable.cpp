/*
 * Builds and runs the members table, a modal dialog with five slot buttons, a "?" button beside
 * each, a welcome animation and the "New player" and "Cancel" buttons. prepare stores pointers to
 * the records and settings, applies language and theme, and labels the slots; nearly every later
 * method reads those pointers. choose runs the dialog and reports success only when admitted has
 * set chosenSlot_ before accept. Ordinary slots and "New player" are passed to the one TFormPw
 * through askLocal. While a club nickname is set, slot 5 emits signals instead, and the owner
 * later calls setWaiting and acceptClubSlot.
 */
#include "formtable.h"

#include "core/gamekind.h"
#include "core/words.h"
#include "formpw.h"
#include "localparts.h"
#include "slotbutton.h"
#include "ui/animatedpicture.h"
#include "ui/dialogs/dialogparts.h"
#include "ui/namedwidget.h"
#include "ui/pictures.h"
#include "ui/theme.h"

namespace talvern {

namespace {

constexpr QSize kTableSize(455, 236);
constexpr QSize kSlotButton(270, 30);
constexpr QSize kInfoButton(30, 30);
constexpr int kRowStep = 35;
constexpr QSize kWelcomeFrame(120, 120);
constexpr int kWelcomeFrames = 10;
constexpr int kSlotPoints = 12;
constexpr int kSlotHotPoints = 14;
constexpr int kButtonPixels = 24;

// The object names by index; index i belongs to slot i + 1.
const char* const kSlotNames[kTableSlots] = {"CButton1", "CButton2", "CButton3", "CButton4",
                                             "CButton5"};
const char* const kInfoNames[kTableSlots] = {"CButtonA", "CButtonB", "CButtonC", "CButtonD",
                                             "CButtonE"};

} // namespace

// pw_ has the table as parent, so the table owns it and reuses it for every choice.
TFormTable::TFormTable(QWidget* parent) : QDialog(parent), pw_(new TFormPw(this)) {
    setObjectName(QStringLiteral("FormTable"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    createControls();
    layOut();
}

void TFormTable::createControls() {
    RxGIFAn1 = makeNamed<AnimatedPicture>(this, "RxGIFAn1");
    for (int i = 0; i < kTableSlots; ++i) {
        const int slot = i + 1;
        slotButtons_[i] = makeNamed<SlotButton>(this, kSlotNames[i]);
        infoButtons_[i] = makeNamed<SlotButton>(this, kInfoNames[i]);
        infoButtons_[i]->setText(QStringLiteral("?"));
        // The 1-based slot is captured by value for each button pair.
        connect(slotButtons_[i], &StyledButton::activated, this,
                [this, slot] { CButtonClick(slot); });
        connect(infoButtons_[i], &StyledButton::activated, this, [this, slot] { infoClick(slot); });
    }
    CButtonX = makeNamed<StyledButton>(this, "CButtonX");
    CButtonY = makeNamed<StyledButton>(this, "CButtonY");
    connect(CButtonX, &StyledButton::activated, this, &TFormTable::CButtonXClick);
    // "Cancel" rejects directly; choose then returns false and chosenSlot_ stays 0.
    connect(CButtonY, &StyledButton::activated, this, &QDialog::reject);
}

// The slot buttons in a column with their "?" buttons beside them, the
// picture to the right, "New player" and "Cancel" below.
void TFormTable::layOut() {
    setFixedSize(kTableSize);
    for (int i = 0; i < kTableSlots; ++i) {
        // Rows are 35 px apart from y 10. The fifth row sits at y 150 and ends at 180, just above
        // the bottom buttons at 190.
        const int y = 10 + i * kRowStep;
        slotButtons_[i]->setGeometry(QRect(QPoint(10, y), kSlotButton));
        infoButtons_[i]->setGeometry(QRect(QPoint(285, y), kInfoButton));
    }
    // The column is 4 * 35 + 30 = 170 px high, so the picture's top is 10 + (170 - 120) / 2 = 35,
    // centring the 120-pixel picture against the column.
    const int columnHeight = (kTableSlots - 1) * kRowStep + kSlotButton.height();
    RxGIFAn1->setGeometry(
        QRect(QPoint(325, 10 + (columnHeight - kWelcomeFrame.height()) / 2), kWelcomeFrame));
    CButtonX->setGeometry(10, 190, 270, 36);
    CButtonY->setGeometry(285, 190, 160, 36);
}

void TFormTable::applyLanguage(int language) {
    setWindowTitle(wordText(w::MembersOfClub, language));
    CButtonX->setText(wordText(w::NewPlayer, language));
    CButtonY->setText(wordText(w::Cancel, language));
    const QFont slotFont = cellFont(language, kButtonPixels);
    for (int i = 0; i < kTableSlots; ++i) {
        slotButtons_[i]->setFonts(slotFont, kSlotPoints, kSlotHotPoints);
        infoButtons_[i]->setFonts(slotFont, kSlotPoints, kSlotHotPoints);
    }
}

void TFormTable::applyTheme(int theme) {
    const TThemeColours& colours = themeColours(theme);
    // settings_ is still null before prepare; language 0 is used then.
    const QFont buttons = cellFont(settings_ ? settings_->Language : 0, kButtonPixels);
    for (StyledButton* button : {CButtonX, CButtonY})
        prepareButton(button, colours, buttons);
    for (int i = 0; i < kTableSlots; ++i) {
        // prepareButton's font is replaced by the slot sizes right after.
        for (SlotButton* button : {slotButtons_[i], infoButtons_[i]}) {
            // Each slot button keeps its own font here, so the point sizes chosen by setFonts
            // survive the theme change.
            const QFont own = button->font();
            prepareButton(button, colours, own);
        }
    }
    update();
}

// A slot is in use unless its games counter is -1; a member who has not
// played yet (0 games) is in use. Slot 5 is also in use while the club
// member is logged in.
bool TFormTable::slotInUse(int slot) const {
    // records_ must be set, and slot must be 1 to 5.
    return !records_->slots[slot].isFree() || (slot == kTableSlots && clubSlotShown());
}

bool TFormTable::clubSlotShown() const {
    return !clubNick_.isEmpty();
}

void TFormTable::setClubMember(const QString& nick) {
    clubNick_ = nick;
    // Before prepare has set both pointers, the nickname is only stored; the next showSlots uses
    // it.
    if (records_ && settings_) {
        applyTheme(settings_->Theme);
        showSlots();
    }
}

// The club slot: the nickname in yellow on a fuchsia face, purple under the
// pointer, with a white light edge.
void TFormTable::showClubSlot(SlotButton* button, SlotButton* info) {
    // The theme colours are copied, so changing them for this one button pair leaves the theme
    // unchanged.
    TThemeColours colours = themeColours(settings_->Theme);
    colours.ButtonColour = 0xFFFF00FF;
    colours.ButtonFontColour = 0xFFFFFF00;
    colours.ButtonHotFontColour = 0xFF800080;
    colours.ButtonLightColour = 0xFFFFFFFF;
    button->setColours(colours);
    info->setColours(colours);
    button->setText(clubNick_);
}

// A free slot shows the "free" word and is disabled together with its "?" button. The club slot is
// drawn last, so its nickname replaces the record name in slot 5.
void TFormTable::showSlots() {
    const int language = settings_->Language;
    for (int i = 0; i < kTableSlots; ++i) {
        const int slot = i + 1;
        const bool used = slotInUse(slot);
        slotButtons_[i]->setText(used ? shownName(records_->slots[slot])
                                      : wordText(w::Freey, language));
        slotButtons_[i]->setEnabled(used);
        infoButtons_[i]->setEnabled(used);
    }
    if (clubSlotShown())
        showClubSlot(slotButtons_[kTableSlots - 1], infoButtons_[kTableSlots - 1]);
}

void TFormTable::prepare(ClubRecords& records, TSettings& settings) {
    records_ = &records;
    settings_ = &settings;
    // Reset so that a "Cancel" after an earlier choice reports no slot.
    chosenSlot_ = 0;
    applyLanguage(settings.Language);
    applyTheme(settings.Theme);
    showSlots();
    centreOnParent(this);
}

bool TFormTable::choose(ClubRecords& records, TSettings& settings) {
    prepare(records, settings);
    // Success needs both an accepted dialog and a slot set by admitted.
    return exec() == QDialog::Accepted && chosenSlot_ != 0;
}

QString TFormTable::playerName() const {
    return pw_->playerName();
}

QString TFormTable::opponentName() const {
    return pw_->opponentName();
}

// Clicks before prepare or on a free slot are ignored. The club slot hands the choice to the owner
// and the table stays open. Any other slot asks the welcome window, and the table closes only if
// the player is admitted.
void TFormTable::CButtonClick(int slot) {
    if (!records_ || !slotInUse(slot))
        return;
    if (slot == kTableSlots && clubSlotShown()) {
        Q_EMIT clubSlotChosen();
        return;
    }
    if (pw_->askLocal(slot, *records_, *settings_))
        admitted(slot);
}

// Unlike CButtonClick, this does not check records_. The signal carries the 1-based slot.
void TFormTable::infoClick(int slot) {
    if (slot == kTableSlots && clubSlotShown())
        Q_EMIT clubInfoRequested();
    else
        Q_EMIT playerInfoRequested(slot);
}

// The buttons are restored before the table closes with kClubSlot.
void TFormTable::acceptClubSlot() {
    setWaiting(false);
    admitted(kClubSlot);
}

// When waiting ends, only slots in use come back; free slots stay disabled. "Cancel" is never
// disabled, so the table can always be closed.
void TFormTable::setWaiting(bool waiting) {
    for (int i = 0; i < kTableSlots; ++i) {
        const bool used = records_ && slotInUse(i + 1);
        slotButtons_[i]->setEnabled(!waiting && used);
        infoButtons_[i]->setEnabled(!waiting && used);
    }
    CButtonX->setEnabled(!waiting);
    waiting ? setCursor(Qt::BusyCursor) : unsetCursor();
}

// "New player" is admitted under kNewPlayerSlot.
void TFormTable::CButtonXClick() {
    if (records_ && pw_->askLocal(kNewPlayerSlot, *records_, *settings_))
        admitted(kNewPlayerSlot);
}

void TFormTable::admitted(int slot) {
    chosenSlot_ = slot;
    accept();
}

void TFormTable::showEvent(QShowEvent* event) {
    // The animation is loaded again at each show, and hideEvent stops it.
    RxGIFAn1->setAnimation(
        loadAnimation(QStringLiteral("GWelcome"), kWelcomeFrame, kWelcomeFrames));
    RxGIFAn1->play();
    QDialog::showEvent(event);
}

// However the table closes, its picture stops.
void TFormTable::hideEvent(QHideEvent* event) {
    RxGIFAn1->stop();
    QDialog::hideEvent(event);
}

void TFormTable::paintEvent(QPaintEvent*) {
    // Before prepare, settings_ is null and theme 0 is painted.
    paintDialogGradient(this, themeColours(settings_ ? settings_->Theme : 0));
}

} // namespace talvern
