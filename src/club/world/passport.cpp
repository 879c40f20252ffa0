/*
 * Edits the guest nick, city, country and sex directly in the given TSettings as the player
 * changes each control, so there is no separate apply step. openPassport runs the dialog modally
 * and reports whether any of those four fields differ from a copy taken before it opened. The
 * lamps from textLamp enable the OK button, and done and closeEvent refuse to close while either
 * text is not accepted. Country codes hold the continent digit at position 0 and a three-digit
 * country index at positions 2 to 4. guestEntry turns the same settings into a board record.
 */
#include "passport.h"

#include "club/countrycombo.h"
#include "core/countries.h"
#include "core/words.h"
#include "ui/dialogs/dialogparts.h"
#include "ui/namedwidget.h"
#include "ui/pictures.h"
#include "ui/styledbutton.h"
#include "ui/theme.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace talvern {

namespace {

// These limit what can be typed; kGuestNickMax and kGuestCityMax cut the text again when it is
// stored.
constexpr int kNickTyped = 12;
constexpr int kCityTyped = 15;
constexpr int kTextPixels = 16;
constexpr int kHeadingPixels = 26;
constexpr QSize kLampSize(24, 24);

void setTextColour(QWidget* widget, QRgb colour) {
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, QColor(colour));
    widget->setPalette(p);
}

void showLamp(QLabel* image, Lamp lamp) {
    image->setPixmap(QPixmap::fromImage(loadPicture(QLatin1String(lampPicture(lamp)), kLampSize)));
}

// The continent digit of a country code, 0 when it is none.
int continentOf(const QString& code) {
    // For example "1..." gives 1, while an empty code, a non-digit, 0 or anything above
    // ContinentCount gives 0.
    const int digit = code.isEmpty() ? 0 : code[0].digitValue();
    return digit >= 1 && digit <= countries::ContinentCount ? digit : 0;
}

} // namespace

Lamp guestNickLamp(const TSettings& s) {
    return textLamp(s.GuestNick, TextKind::Nick);
}

Lamp guestCityLamp(const TSettings& s) {
    return textLamp(s.GuestCity, TextKind::City);
}

// The sex goes into R07 and the family version string into R08; the board number is stored as GID.
TFynRecord guestEntry(const TSettings& settings, int board, qint64 score) {
    TFynRecord e;
    e.GID = board;
    e.Nick = settings.GuestNick;
    e.City = settings.GuestCity;
    e.Country = settings.GuestCountry;
    e.Score = score;
    e.R07 = settings.GuestSex;
    e.R08 = QLatin1String(recordboard::FamilyVersion);
    return e;
}

bool openPassport(TSettings& settings, QWidget* parent) {
    // Only the four guest fields are compared, so a change that is typed and then undone returns
    // false. Changes are written into settings while the dialog is open, and there is no cancel
    // that restores them.
    const TSettings before = settings;
    TFormServerInfo passport(settings, parent);
    passport.exec();
    return settings.GuestNick != before.GuestNick || settings.GuestCity != before.GuestCity ||
           settings.GuestCountry != before.GuestCountry || settings.GuestSex != before.GuestSex;
}

TFormServerInfo::TFormServerInfo(TSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("FormServerInfo"));
    setModal(true);
    // The flags give a title bar with a close button but no minimize or maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    createControls();
    layOut();
    applyLanguage(settings.Language);
    applyTheme(settings.Theme);
    fillFromSettings();
    centreOnParent(this);
}

void TFormServerInfo::createControls() {
    Image1 = makeNamed<QLabel>(this, "Image1");
    Heading = makeNamed<QLabel>(this, "Heading");
    Label1 = makeNamed<QLabel>(this, "Label1");
    Edit1 = makeNamed<QLineEdit>(this, "Edit1");
    Image3 = makeNamed<QLabel>(this, "Image3");
    Label2 = makeNamed<QLabel>(this, "Label2");
    ComboBox1 = makeNamed<QComboBox>(this, "ComboBox1");
    ComboBox2 = makeNamed<CountryComboBox>(this, "ComboBox2");
    Label3 = makeNamed<QLabel>(this, "Label3");
    Edit2 = makeNamed<QLineEdit>(this, "Edit2");
    Image4 = makeNamed<QLabel>(this, "Image4");
    Label4 = makeNamed<QLabel>(this, "Label4");
    ComboBox3 = makeNamed<QComboBox>(this, "ComboBox3");
    Button1 = makeNamed<StyledButton>(this, "Button1");
    Edit1->setMaxLength(kNickTyped);
    Edit2->setMaxLength(kCityTyped);
    // The filter drops disallowed printable characters before they reach the edits.
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    // textEdited fires only on user edits, not on the setText calls in fillFromSettings, so
    // filling the edits does not write back into settings.
    connect(Edit1, &QLineEdit::textEdited, this, [this] { textChanged(Edit1); });
    connect(Edit2, &QLineEdit::textEdited, this, [this] { textChanged(Edit2); });
    connect(ComboBox1, &QComboBox::activated, this, &TFormServerInfo::continentChosen);
    connect(ComboBox2, &QComboBox::activated, this, &TFormServerInfo::countryChosen);
    connect(ComboBox3, &QComboBox::activated, this, &TFormServerInfo::sexChosen);
    connect(Button1, &StyledButton::activated, this, &QDialog::accept);
}

void TFormServerInfo::layOut() {
    setFixedSize(Size);
    Image1->setGeometry(16, 10, 48, 48);
    Image1->setPixmap(QPixmap::fromImage(loadPicture(QStringLiteral("Earth48"), {48, 48})));
    Heading->setGeometry(72, 14, 290, 40);
    constexpr int kLabelX = 16, kFieldX = 110, kFieldW = 200, kLampX = 320;
    Label1->setGeometry(kLabelX, 76, 90, 24);
    Edit1->setGeometry(kFieldX, 74, kFieldW, 26);
    Image3->setGeometry(kLampX, 75, 24, 24);
    Label2->setGeometry(kLabelX, 116, 90, 24);
    ComboBox1->setGeometry(kFieldX, 114, kFieldW, 24);
    ComboBox2->setGeometry(kFieldX, 146, kFieldW, 24);
    Label3->setGeometry(kLabelX, 188, 90, 24);
    Edit2->setGeometry(kFieldX, 186, kFieldW, 26);
    Image4->setGeometry(kLampX, 187, 24, 24);
    Label4->setGeometry(kLabelX, 228, 90, 24);
    ComboBox3->setGeometry(kFieldX, 226, kFieldW, 24);
    // The button is centred: (Size.width() - 130) / 2.
    Button1->setGeometry((Size.width() - 130) / 2, 272, 130, 36);
}

void TFormServerInfo::applyLanguage(int language) {
    const QString passport = wordText(w::Passport, language);
    setWindowTitle(passport);
    Heading->setText(passport);
    const QString colon = QStringLiteral(":");
    Label1->setText(wordText(w::Nick, language) + colon);
    Label2->setText(wordText(w::Country, language) + colon);
    Label3->setText(wordText(w::City, language) + colon);
    Label4->setText(wordText(w::Sex, language) + colon);
    Button1->setText(QStringLiteral("Ok"));
    // The continent and sex boxes are refilled with their labels in the current language.
    fillContinentBox(ComboBox1, language);
    fillSexBox(ComboBox3, language);
    const QFont text = comicPixels(kTextPixels);
    for (QWidget* widget : std::initializer_list<QWidget*>{Label1, Label2, Label3, Label4, Edit1,
                                                           Edit2, ComboBox1, ComboBox3})
        widget->setFont(text);
    Heading->setFont(comicPixels(kHeadingPixels, true));
}

void TFormServerInfo::applyTheme(int theme) {
    const TThemeColours& colours = themeColours(theme);
    prepareButton(Button1, colours, comicPixels(22));
    for (QWidget* label : std::initializer_list<QWidget*>{Label1, Label2, Label3, Label4})
        setTextColour(label, colours.TextColour);
    setTextColour(Heading, colours.HeadingColour);
}

void TFormServerInfo::fillFromSettings() {
    Edit1->setText(settings_.GuestNick);
    Edit2->setText(settings_.GuestCity);
    const int continent = continentOf(settings_.GuestCountry);
    // A continent of 0 gives index -1, which leaves the continent box with no current item.
    ComboBox1->setCurrentIndex(continent - 1);
    ComboBox2->fillContinent(continent);
    const countries::Country country = countries::fromCode(settings_.GuestCountry);
    // An unknown code selects the first country of the continent.
    ComboBox2->setCurrentIndex(country.known() ? country.index : 0);
    // Any value other than "M" selects the second item.
    ComboBox3->setCurrentIndex(settings_.GuestSex == QLatin1String("M") ? 0 : 1);
    redrawLamps();
}

void TFormServerInfo::redrawLamps() {
    nickLamp_ = textLamp(Edit1->text(), TextKind::Nick);
    cityLamp_ = textLamp(Edit2->text(), TextKind::City);
    showLamp(Image3, nickLamp_);
    showLamp(Image4, cityLamp_);
    // OK is enabled only while both lamps allow closing.
    Button1->setEnabled(mayClose());
}

void TFormServerInfo::textChanged(QLineEdit* edit) {
    redrawLamps();
    // Text that is not accepted stays in the edit but is not stored; settings keep the last
    // accepted value.
    if (!mayClose())
        return;
    if (edit == Edit1)
        settings_.GuestNick = Edit1->text().left(kGuestNickMax);
    else
        settings_.GuestCity = Edit2->text().left(kGuestCityMax);
}

void TFormServerInfo::continentChosen(int item) {
    // Combo items count from 0, while continents count from 1.
    const int continent = item + 1;
    // The country part is reset to 0 until a country is picked.
    settings_.GuestCountry = countries::code(continent, 0);
    ComboBox2->fillContinent(continent);
    ComboBox2->setCurrentIndex(0);
}

void TFormServerInfo::countryChosen(int item) {
    // A code shorter than five characters is first rebuilt from the combo's continent, so
    // replace(2, 3) has positions to overwrite; item 7 writes "007" at positions 2 to 4.
    if (settings_.GuestCountry.size() < 5)
        settings_.GuestCountry = countries::code(ComboBox2->continent(), 0);
    settings_.GuestCountry.replace(2, 3, QStringLiteral("%1").arg(item, 3, 10, QLatin1Char('0')));
}

void TFormServerInfo::sexChosen(int item) {
    settings_.GuestSex = item == 0 ? QStringLiteral("M") : QStringLiteral("W");
}

bool TFormServerInfo::refuseClose() {
    if (mayClose())
        return false;
    // Focus goes to the nick when its lamp refuses; otherwise to the city.
    if (!lampAccepts(nickLamp_))
        Edit1->setFocus();
    else
        Edit2->setFocus();
    return true;
}

void TFormServerInfo::done(int result) {
    // Both accept from Button1 and a reject, such as from Escape, pass through done, so neither
    // can close the dialog while a text is refused.
    if (!refuseClose())
        QDialog::done(result);
}

void TFormServerInfo::closeEvent(QCloseEvent* event) {
    if (refuseClose())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// The typing filter: a typed character outside the allowed set is refused;
// editing keys (backspace among them) pass.
bool TFormServerInfo::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the two edits are checked. One disallowed printable character swallows
    // the whole key event, while non-printable keys such as backspace pass.
    if ((watched == Edit1 || watched == Edit2) && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        for (QChar c : typed)
            if (c.isPrint() && !isAllowedTextChar(c))
                return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormServerInfo::paintEvent(QPaintEvent*) {
    paintDialogGradient(this, themeColours(settings_.Theme));
}

} // namespace talvern
