/*
 * Runs the tournament account dialog, whose fields write straight into the TourClient's account
 * record. Every keystroke and every continent, country or sex choice goes into tour_.account(),
 * and the lamps and the Create button are worked out again from those values. The constructor must
 * create the controls before layout, language and fill, since each later step uses the widget
 * pointers. Create hands the work to TourClient::createAccount, and the outcome returns through
 * created(). After the player agrees, created() may call createAccount again to replace a stale
 * file. busy_ blocks a second request and keeps the entries closed while one is out.
 */
#include "facreate.h"

#include "tourclient.h"

#include "club/countrycombo.h"
#include "club/localparts.h"
#include "core/words.h"
#include "ui/attentionwindow.h"
#include "ui/dialogs/dialogparts.h"
#include "ui/namedwidget.h"
#include "ui/pictures.h"
#include "ui/question.h"
#include "ui/styledbutton.h"
#include "ui/theme.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QValidator>

namespace talvern {

using namespace tour;

namespace {

constexpr QSize kWindowSize(420, 400);
constexpr int kHeadingHeight = 50;
constexpr QSize kLampSize(24, 24);

// Refuses any character outside the text check's set; deleting always passes.
class AllowedTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Every character of the whole text is checked, so a paste holding one refused character is
    // rejected entirely. An empty text has no characters and is Acceptable.
    State validate(QString& input, int&) const override {
        for (QChar c : input)
            if (!isAllowedTextChar(c))
                return Invalid;
        return Acceptable;
    }
};

} // namespace

TFAcCreate::TFAcCreate(TourClient& tour, int language, int theme, QWidget* parent)
    : QDialog(parent), tour_(tour), language_(language), theme_(theme) {
    setObjectName(QStringLiteral("FAcCreate"));
    setModal(true);
    createControls();
    layOut();
    applyLanguage();
    fill();
}

void TFAcCreate::createControls() {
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
    Label5 = makeNamed<QLabel>(this, "Label5");
    Edit3 = makeNamed<QLineEdit>(this, "Edit3");
    Image5 = makeNamed<QLabel>(this, "Image5");
    Label6 = makeNamed<QLabel>(this, "Label6");
    Edit4 = makeNamed<QLineEdit>(this, "Edit4");
    Button2 = makeNamed<StyledButton>(this, "Button2");
    Button1 = makeNamed<StyledButton>(this, "Button1");
    // Edit4 shows the key and is never typed into, so it gets neither a limit nor a validator.
    Edit1->setMaxLength(textLimit(TextKind::Nick));
    Edit2->setMaxLength(textLimit(TextKind::City));
    Edit3->setMaxLength(kEmailTyped);
    Edit4->setReadOnly(true);
    QLineEdit* const texts[] = {Edit1, Edit2, Edit3};
    // i is captured so textEdited knows which account field (0 nick, 1 city, 2 e-mail) and which
    // lamp belong to the edit.
    for (int i = 0; i < 3; ++i) {
        texts[i]->setValidator(new AllowedTextValidator(texts[i]));
        connect(texts[i], &QLineEdit::textChanged, this,
                [this, i](const QString& t) { textEdited(i, t); });
    }
    connect(ComboBox1, &QComboBox::activated, this, &TFAcCreate::continentChosen);
    connect(ComboBox2, &QComboBox::activated, this, &TFAcCreate::countryChosen);
    // Index 0 stores "M" and any other index stores "W"; fill() maps back the same way.
    connect(ComboBox3, &QComboBox::activated, this, [this](int index) {
        tour_.account().Sex = index == 0 ? QStringLiteral("M") : QStringLiteral("W");
    });
    connect(Button2, &StyledButton::activated, this, &TFAcCreate::Button2Click);
    connect(Button1, &StyledButton::activated, this, &TFAcCreate::accept);
}

void TFAcCreate::layOut() {
    setFixedSize(kWindowSize);
    // Rows are 44 pixels apart below the heading band. Label i sits at y = 54 + 44i, e.g. Label4
    // (sex, i = 3) at 186.
    constexpr int kLabelX = 15, kFieldX = 130, kFieldW = 240, kRow = 44;
    QLabel* const labels[] = {Label1, Label2, Label3, Label4, Label5, Label6};
    for (int i = 0; i < 6; ++i)
        labels[i]->setGeometry(kLabelX, kHeadingHeight + 4 + i * kRow, kFieldX - kLabelX - 5, 24);
    const int top = kHeadingHeight;
    Edit1->setGeometry(kFieldX, top, kFieldW, 26);
    // Each lamp sits to the right of its field, at x = 130 + 240 + 8 = 378.
    Image3->setGeometry(kFieldX + kFieldW + 8, top + 1, kLampSize.width(), kLampSize.height());
    ComboBox1->setGeometry(kFieldX, top + kRow, 115, 26);
    ComboBox2->setGeometry(kFieldX + 120, top + kRow, kFieldW - 120, 26);
    Edit2->setGeometry(kFieldX, top + 2 * kRow, kFieldW, 26);
    Image4->setGeometry(kFieldX + kFieldW + 8, top + 2 * kRow + 1, 24, 24);
    ComboBox3->setGeometry(kFieldX, top + 3 * kRow, 115, 26);
    Edit3->setGeometry(kFieldX, top + 4 * kRow, kFieldW, 26);
    Image5->setGeometry(kFieldX + kFieldW + 8, top + 4 * kRow + 1, 24, 24);
    Edit4->setGeometry(kFieldX, top + 5 * kRow, kFieldW + 32, 26);
    // height() is already 400 because of setFixedSize above, so both buttons sit at y = 340.
    Button2->setGeometry(60, height() - 60, 140, 40);
    Button1->setGeometry(220, height() - 60, 140, 40);
}

void TFAcCreate::applyLanguage() {
    const int l = language_;
    setWindowTitle(wordText(w::MyTournamentAccount, l));
    const auto colon = [l](const Word& word) { return wordText(word, l) + QLatin1Char(':'); };
    Label1->setText(colon(w::Nick));
    Label2->setText(colon(w::Country));
    Label3->setText(colon(w::City));
    Label4->setText(colon(w::Sex));
    Label5->setText(QStringLiteral("E-Mail:"));
    Label6->setText(colon(w::Key));
    Button2->setText(wordText(w::Create, l));
    Button1->setText(QStringLiteral("Ok"));
    // The boxes are filled in the window's language here, before fill() sets their current
    // indices.
    fillContinentBox(ComboBox1, l);
    fillSexBox(ComboBox3, l);
    const TThemeColours& colours = themeColours(theme_);
    const QFont font = cellFont(l, 15);
    for (QLabel* label : {Label1, Label2, Label3, Label4, Label5, Label6}) {
        label->setFont(font);
        setTextColour(label, colours.TextColour);
    }
    for (StyledButton* b : {Button1, Button2})
        prepareButton(b, colours, cellFont(l, 20));
}

// The account's values; a new key when the account is not valid.
void TFAcCreate::fill() {
    TFynTour& a = tour_.account();
    // An invalid account gets a freshly drawn key when the window fills, and Edit4 shows that key.
    if (!tour_.valid())
        a.Key = newAccountKey();
    Edit1->setText(a.Nick);
    Edit2->setText(a.City);
    Edit3->setText(a.Email);
    Edit4->setText(a.Key);
    // The continent is the first character of the country code, clamped to 1..ContinentCount. For
    // example, "3-045" gives 3, while an empty or non-digit code gives 0 from toInt, which the
    // clamp raises to 1.
    const int continent = qBound(1, a.Country.left(1).toInt(), countries::ContinentCount);
    ComboBox1->setCurrentIndex(continent - 1);
    ComboBox2->fillContinent(continent);
    ComboBox2->setCurrentIndex(countries::fromCode(a.Country).index);
    ComboBox3->setCurrentIndex(a.Sex == QLatin1String("M") ? 0 : 1);
    for (int i = 0; i < 3; ++i)
        drawLamp(i);
    enableEntries();
}

void TFAcCreate::enableEntries() {
    // The entries are open only while there is no valid account and no request is pending. Create
    // additionally needs mayCreate on the current nick, city and e-mail.
    const bool open = !tour_.valid() && !busy_;
    for (QWidget* wdg :
         std::initializer_list<QWidget*>{Edit1, Edit2, Edit3, ComboBox1, ComboBox2, ComboBox3})
        wdg->setEnabled(open);
    const TFynTour& a = tour_.account();
    Button2->setEnabled(open && mayCreate(a.Nick, a.City, a.Email));
}

void TFAcCreate::textEdited(int field, const QString& text) {
    TFynTour& a = tour_.account();
    // field indexes this array directly, so only 0 to 2 are meaningful.
    QString* const targets[] = {&a.Nick, &a.City, &a.Email};
    *targets[field] = text;
    drawLamp(field);
    enableEntries();
}

void TFAcCreate::drawLamp(int field) {
    const TFynTour& a = tour_.account();
    const QString texts[] = {a.Nick, a.City, a.Email};
    const TextKind kinds[] = {TextKind::Nick, TextKind::City, TextKind::EMail};
    QLabel* const images[] = {Image3, Image4, Image5};
    // The lamp is kept in lamps_ for lamp(), and its numeric value is also stored as the label's
    // "lamp" property.
    lamps_[field] = textLamp(texts[field], kinds[field]);
    images[field]->setPixmap(
        QPixmap::fromImage(loadPicture(QLatin1String(lampPicture(lamps_[field])), kLampSize)));
    images[field]->setProperty("lamp", static_cast<int>(lamps_[field]));
}

void TFAcCreate::continentChosen(int index) {
    // Choosing a continent resets the country part, e.g. index 2 gives "3-000". The country box is
    // then refilled and its first entry selected.
    tour_.account().Country = QString::number(index + 1) + QStringLiteral("-000");
    ComboBox2->fillContinent(index + 1);
    ComboBox2->setCurrentIndex(0);
}

void TFAcCreate::countryChosen(int index) {
    QString& country = tour_.account().Country;
    // Keeps the first two characters and appends the index as three zero-padded digits, so "3-000"
    // with index 7 becomes "3-007".
    country = country.left(2) + QStringLiteral("%1").arg(index, 3, 10, QLatin1Char('0'));
}

void TFAcCreate::Button2Click() {
    createAccount(false);
}

void TFAcCreate::createAccount(bool replaceStale) {
    // A click while a request is out is ignored. The entries close before the request so the
    // account cannot change while it runs.
    if (busy_)
        return;
    busy_ = true;
    enableEntries();
    tour_.createAccount(
        this, [this](TourClient::Created c) { created(static_cast<int>(c)); }, replaceStale);
}

// The file is there, but the club said it does not know its account: the
// player may register afresh, which replaces the file.
bool TFAcCreate::askToRegisterAgain() {
    const int l = language_;
    return AskYesNo(this, QStringLiteral("RegisterAgainQuestion"),
                    wordText(w::MyTournamentAccount, l), wordText(w::RegisterStaleAccountAgain, l),
                    l);
}

void TFAcCreate::created(int outcome) {
    // busy_ is cleared first, so enableEntries can reopen the fields and a retry through
    // createAccount is not stopped by its busy_ guard.
    busy_ = false;
    const int l = language_;
    switch (static_cast<TourClient::Created>(outcome)) {
    case TourClient::Created::FileExists:
        // Only a stale file offers re-registration. If the player agrees, createAccount(true) sets
        // busy_ again, and the early return keeps the entries closed.
        if (tour_.staleAccountFile()) {
            enableEntries();
            if (askToRegisterAgain())
                createAccount(true);
            return;
        }
        // Otherwise the message names the account file that is in the way.
        ShowAttention(this, wordText(w::FileWord, l) + QStringLiteral(" \"") +
                                QLatin1String(kAccountFileName) + QStringLiteral("\" ") +
                                wordText(w::AlreadyExists, l));
        break;
    case TourClient::Created::DiskFailed:
        ShowAttention(this, wordText(w::FailedToCreateAccountOnDisk, l));
        break;
    case TourClient::Created::ServerFailed:
        ShowAttention(this, wordText(w::FailedToCreateAccountOnServer, l));
        break;
    case TourClient::Created::Done:
        ShowAttention(this, wordText(w::TournamentAccountCreated, l));
        break;
    }
    // After any message, the entries follow the current validity, so a Done outcome leaves them
    // closed.
    enableEntries();
}

bool TFAcCreate::run() {
    // exec's result is not used: only the account's validity decides, so Ok and closing the window
    // answer alike.
    exec();
    return tour_.valid();
}

void TFAcCreate::paintEvent(QPaintEvent*) {
    const TThemeColours& colours = themeColours(theme_);
    // The background gradient is painted first, then the heading is centred in the top band from y
    // 5 to 45.
    paintDialogGradient(this, colours);
    QPainter p(this);
    p.setFont(cellFont(language_, 26));
    p.setPen(QColor(colours.HeadingColour));
    p.drawText(QRect(0, 5, width(), kHeadingHeight - 10), Qt::AlignCenter,
               wordText(w::MyTournamentAccount, language_));
}

} // namespace talvern
