/*
 * Builds the "My account" tab from edits, lists, check boxes and four buttons, all placed on a
 * fixed grid of rows. Typing writes straight into the member record of the shared context
 * (fieldEdited), and the lamps and button states are worked out again from the edits' text after
 * each change. refresh() copies the member record back into every control; it runs after each
 * asynchronous answer (create, log in) and whenever the window reports a state change. busyChanged
 * from the context drives applyEnabling, while Button3 and Button4 follow whether the user file
 * exists and whether the member is logged in.
 */
#include "tabs.h"

#include "club/client/userfile.h"
#include "club/countrycombo.h"
#include "club/hashedit.h"
#include "core/countries.h"
#include "core/words.h"
#include "ui/animatedpicture.h"
#include "ui/attentionwindow.h"
#include "ui/pictures.h"
#include "ui/question.h"
#include "ui/styledbutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QValidator>

namespace talvern::account {

namespace {

// The typing filter of a field; pasted text is filtered the same way.
class FieldValidator : public QValidator {
public:
    FieldValidator(Field field, QObject* parent) : QValidator(parent), field_(field) {}
    // Refuses the whole input as soon as one character is not allowed for the field, so a paste
    // with a single bad character is refused entirely. There is no Intermediate state, and empty
    // text is Acceptable because the loop never runs.
    State validate(QString& input, int&) const override {
        for (QChar c : input)
            if (!characterAllowed(field_, c))
                return Invalid;
        return Acceptable;
    }

private:
    Field field_;
};

// Row n has its top at RowTop + n * RowStep, so row 3 sits at 52 + 3 * 38 = 166.
constexpr int RowTop = 52;
constexpr int RowStep = 38;
constexpr int LabelX = 20;
constexpr int EditX = 170;
constexpr int EditWidth = 200;
constexpr int LampX = 378;

// Defaults to the edit column. For example, rowRect(2, 420, 140) gives {420, 128, 140, 28}, which
// is the continent box.
QRect rowRect(int row, int x = EditX, int w = EditWidth) {
    return {x, RowTop + row * RowStep, w, 28};
}

// Picks the star animation by club state; LoggedOut, and any value the switch does not list, fall
// through to the last name.
QString starName(ClubState state) {
    switch (state) {
    case ClubState::LoggedIn:
        return QStringLiteral("StarY0");
    case ClubState::RatedPlay:
        return QStringLiteral("StarG0");
    case ClubState::LoggedOut:
        break;
    }
    return QStringLiteral("StarR0");
}

} // namespace

AccountTab::AccountTab(AccountContext& context, QWidget* parent) : TabPage(context, parent) {
    setObjectName(QStringLiteral("TabSheet1"));
    setMouseTracking(true);
    createControls();
    connectControls();
}

void AccountTab::createControls() {
    // The helper reparents each edit to the tab and puts it on its row; rows 4 and 7 are left for
    // the sex box and the rated-play check box.
    const auto edit = [this](const char* name, int row, QLineEdit* e) {
        e->setParent(this);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(rowRect(row));
        e->setFont(clubFont(15));
        return e;
    };
    Edit1 = edit("Edit1", 0, new QLineEdit);
    Edit2 = edit("Edit2", 1, new HashEdit);
    Edit3 = edit("Edit3", 2, new QLineEdit);
    Edit4 = edit("Edit4", 3, new QLineEdit);
    Edit5 = edit("Edit5", 5, new QLineEdit);
    Edit6 = edit("Edit6", 6, new QLineEdit);
    // Country and registration date are display only; refresh, continentChosen and countryChosen
    // fill them.
    Edit3->setEnabled(false);
    Edit6->setEnabled(false);
    // Only these four edits get a length limit and a character filter, and they are the same four
    // fields that get lamps and reach fieldEdited.
    const std::pair<QLineEdit*, Field> checked[] = {{Edit1, Field::Nick},
                                                    {Edit2, Field::Password},
                                                    {Edit4, Field::City},
                                                    {Edit5, Field::EMail}};
    for (auto [e, f] : checked) {
        e->setMaxLength(maxLength(f));
        // The validator is parented to its edit, so Qt deletes it with the edit.
        e->setValidator(new FieldValidator(f, e));
    }
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(rowRect(2, 420, 140));
    ComboBox2 = new CountryComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setGeometry(rowRect(2, 570, 160));
    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->setGeometry(rowRect(4));
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(rowRect(1, 420, 220));
    CheckBox1->setChecked(true);
    CheckBox2 = new QCheckBox(this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setGeometry(rowRect(7, LabelX, 300));
    for (QCheckBox* c : {CheckBox1, CheckBox2}) {
        c->setFont(clubFont(15));
        c->setStyleSheet(QStringLiteral("color: white"));
    }
    Button1 = makeButton("Button1", {20, 360, 220, 32});
    Button2 = makeButton("Button2", {250, 360, 220, 32});
    Button3 = makeButton("Button3", {480, 360, 115, 32});
    Button4 = makeButton("Button4", {605, 360, 115, 32});
    star_ = new AnimatedPicture(this);
    star_->setObjectName(QStringLiteral("Star"));
    star_->setGeometry(660, 44, 48, 48);
    // Shows the star for the state as it is now; later changes reach it through refresh and
    // ratedToggled.
    showStar();
}

void AccountTab::connectControls() {
    connect(Edit1, &QLineEdit::textEdited, this, [this] { fieldEdited(Field::Nick); });
    connect(Edit2, &QLineEdit::textEdited, this, [this] { fieldEdited(Field::Password); });
    connect(Edit4, &QLineEdit::textEdited, this, [this] { fieldEdited(Field::City); });
    connect(Edit5, &QLineEdit::textEdited, this, [this] { fieldEdited(Field::EMail); });
    connect(CheckBox1, &QCheckBox::toggled, this,
            [this](bool on) { Edit2->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); });
    connect(CheckBox2, &QCheckBox::toggled, this, &AccountTab::ratedToggled);
    connect(ComboBox1, &QComboBox::activated, this, &AccountTab::continentChosen);
    connect(ComboBox2, &QComboBox::activated, this, &AccountTab::countryChosen);
    connect(ComboBox3, &QComboBox::activated, this, &AccountTab::sexChosen);
    connect(Button1, &StyledButton::activated, this, &AccountTab::createAccount);
    connect(Button2, &StyledButton::activated, this, &AccountTab::logInOrOut);
    connect(Button3, &StyledButton::activated, this, &AccountTab::saveFile);
    connect(Button4, &StyledButton::activated, this, &AccountTab::deleteFile);
    // Each busy change runs the enabling rules again, so the controls lock while a request is out.
    connect(&ctx_, &AccountContext::busyChanged, this, &AccountTab::applyEnabling);
    // Save profile starts enabled only when logged in with no user file yet; Delete starts enabled
    // only when a file exists.
    const bool exists = ctx_.account().userFileExists();
    Button3->setEnabled(!exists && ctx_.loggedIn());
    Button4->setEnabled(exists);
}

QString AccountTab::title() const {
    return text(w::YourAccountInformation);
}

AccountFields AccountTab::fields() const {
    return {Edit1->text(), Edit2->text(), Edit4->text(), Edit5->text()};
}

// Reads the edits' current text rather than the member record, so a lamp matches what is on
// screen; EMail leaves the switch and is checked after it.
Lamp AccountTab::lamp(Field field) const {
    const AccountFields f = fields();
    switch (field) {
    case Field::Nick:
        return checkField(field, f.nick);
    case Field::Password:
        return checkField(field, f.password);
    case Field::City:
        return checkField(field, f.city);
    case Field::EMail:
        break;
    }
    return checkField(field, f.email);
}

// Copies the edited text into the member record that logIn and create later use. For the password,
// PwC is derived again from the new text on every keystroke. Once the pointer has moved over the
// tab, any edit also enables Save profile, and update() repaints so the lamps follow the text.
void AccountTab::fieldEdited(Field field) {
    TFynUser& m = ctx_.member();
    switch (field) {
    case Field::Nick:
        m.Nick = Edit1->text();
        break;
    case Field::Password:
        m.Pw = Edit2->text();
        m.PwC = scramblePassword(m.Pw);
        break;
    case Field::City:
        m.City = Edit4->text();
        break;
    case Field::EMail:
        m.EMail = Edit5->text();
        break;
    }
    updateButtons();
    if (pointerSeen_)
        Button3->setEnabled(true);
    update();
}

// Create and log in/out are offered only while the context is idle and no rated game is locked;
// canCreate and canLogInOrOut then decide from the login state and the four fields.
void AccountTab::updateButtons() {
    const bool in = ctx_.loggedIn();
    const bool free = !ctx_.busy() && !ctx_.ratedGameLocked;
    Button1->setEnabled(free && canCreate(in, fields()));
    Button2->setEnabled(free && canLogInOrOut(in, fields()));
}

// Edits and lists are open only while logged out and unlocked. The hide-password box needs only
// the absence of a lock. The rated-play box needs a login, permission from setRatedPlayAllowed and
// an idle context. Under a lock every button is disabled, and the early return skips the usual
// rules.
void AccountTab::applyEnabling() {
    const bool locked = ctx_.ratedGameLocked;
    const bool in = ctx_.loggedIn();
    for (QWidget* wdg : std::initializer_list<QWidget*>{Edit1, Edit2, Edit4, Edit5, ComboBox1,
                                                        ComboBox2, ComboBox3})
        wdg->setEnabled(!locked && !in);
    CheckBox1->setEnabled(!locked);
    CheckBox2->setEnabled(!locked && in && ctx_.ratedPlayAllowed && !ctx_.busy());
    if (locked) {
        for (StyledButton* b : {Button1, Button2, Button3, Button4})
            b->setEnabled(false);
        return;
    }
    updateButtons();
    // Delete follows the file's existence after updateButtons; Save profile keeps whatever state
    // it had.
    Button4->setEnabled(ctx_.account().userFileExists());
}

// While filling_ is set, continentChosen and countryChosen return early. An unknown country code
// falls back to continent 1 and its first entry. The continent box index is continent - 1, so
// continent 3 selects index 2.
void AccountTab::fillLists() {
    filling_ = true;
    fillContinentBox(ComboBox1, ctx_.language);
    fillSexBox(ComboBox3, ctx_.language);
    const TFynUser& m = ctx_.member();
    const countries::Country c = countries::fromCode(m.Country2);
    const int continent = c.known() ? c.continent : 1;
    ComboBox1->setCurrentIndex(continent - 1);
    ComboBox2->fillContinent(continent);
    ComboBox2->setCurrentIndex(c.known() ? c.index : 0);
    // 'W' selects index 1 and anything else selects index 0, the reverse of sexChosen.
    ComboBox3->setCurrentIndex(m.Sex == u'W' ? 1 : 0);
    filling_ = false;
}

void AccountTab::refresh() {
    const TFynUser& m = ctx_.member();
    const bool in = ctx_.loggedIn();
    fillLists();
    Edit1->setText(m.Nick);
    Edit2->setText(m.Pw);
    Edit4->setText(m.City);
    Edit5->setText(m.EMail);
    Edit3->setText(m.Country1);
    // The registration date is shown only while logged in; otherwise a zeroed date is shown.
    Edit6->setText(in ? m.DateR : QStringLiteral("00.00.0000"));
    CheckBox1->setText(text(w::HidePassword));
    CheckBox2->setText(text(w::PlayGlobalRating));
    {
        // The blocker stops this programmatic tick from running ratedToggled, which would set the
        // club state and restart the star.
        const QSignalBlocker block(CheckBox2);
        CheckBox2->setChecked(ctx_.account().state() == ClubState::RatedPlay);
    }
    Button1->setText(text(w::CreateAnAccount));
    Button2->setText(text(in ? w::SignOut : w::LoginToAccount));
    Button3->setText(text(w::SaveProfile));
    Button4->setText(text(w::Delete));
    applyEnabling();
    showStar();
}

void AccountTab::showStar() {
    // The animation is loaded again on each call, so the star always matches the present state.
    star_->setAnimation(loadAnimation(starName(ctx_.account().state()), {48, 48}, 8));
    star_->play();
}

void AccountTab::paintContent(QPainter& p) {
    // Row 5 has no word, so the loop writes the literal "E-Mail:" there, and every other label
    // gets a colon appended. Rows 0 to 6 are drawn; row 7 holds the rated-play check box.
    const Word* labels[] = {&w::AccountNick, &w::Password, &w::AccountCountry,     &w::AccountCity,
                            &w::AccountSex,  nullptr,      &w::AccountRegistration};
    for (int row = 0; row < 7; ++row) {
        const QString label = labels[row] ? text(*labels[row]) + u':' : QStringLiteral("E-Mail:");
        p.drawText(rowRect(row, LabelX, 145), Qt::AlignVCenter | Qt::AlignLeft, label);
    }
    // Lamps sit at LampX beside the four checked edits; for row 5, y = 52 + 5 * 38 + 2 = 244.
    const std::pair<int, Field> lamps[] = {
        {0, Field::Nick}, {1, Field::Password}, {3, Field::City}, {5, Field::EMail}};
    for (auto [row, field] : lamps)
        p.drawImage(LampX, RowTop + row * RowStep + 2,
                    loadPicture(QLatin1String(lampPicture(lamp(field))), {24, 24}));
    // The member count line appears only once a count is known (not negative) or its fetch has
    // failed; on failure NoConnect takes the number's place.
    if (ctx_.memberCount >= 0 || ctx_.memberCountFailed) {
        p.setPen(QColor(Qt::red));
        const QString count =
            ctx_.memberCount >= 0 ? QString::number(ctx_.memberCount) : text(w::NoConnect);
        p.drawText(QRect(20, 405, 700, 28), Qt::AlignVCenter | Qt::AlignLeft,
                   text(w::ClubMembers) + count);
    }
}

// Records that the pointer has moved over the tab; fieldEdited reads this.
void AccountTab::mouseMoveEvent(QMouseEvent* event) {
    pointerSeen_ = true;
    TabPage::mouseMoveEvent(event);
}

// A user file whose account the club has forgotten would go on naming it
// after the new account is made: the member is asked first whether to
// register again and rewrite the file; "No" sends nothing.
void AccountTab::createAccount() {
    if (ctx_.busy())
        return;
    // Without a user file there is nothing that could name a stale account, so no question is
    // asked.
    if (!ctx_.account().userFileExists())
        return create(false);
    ctx_.userFileForgotten([this](bool forgotten) {
        if (!forgotten)
            return create(false);
        if (AskYesNo(this, QStringLiteral("RegisterUserFileQuestion"), text(w::CreateAnAccount),
                     text(w::RegisterUserFileAgain), ctx_.language))
            create(true);
    });
}

void AccountTab::create(bool rewriteUserFile) {
    // A result of 0 means created and 1 means the nick is taken; qBound sends 2 and above to the
    // could-not-create message. The user file is rewritten only on success and before refresh.
    // After success, Save profile is offered only if no user file exists.
    ctx_.create([this, rewriteUserFile](int result) {
        if (result == 0 && rewriteUserFile)
            ctx_.account().saveUserFile();
        const Word* words[] = {&w::AccountCreated, &w::NickTaken, &w::CouldNotCreateAccount};
        ShowAttention(this, text(*words[qBound(0, result, 2)]));
        Button3->setEnabled(result == 0 && !ctx_.account().userFileExists());
        refresh();
    });
}

void AccountTab::logInOrOut() {
    if (ctx_.busy())
        return;
    // Logging out takes effect at once and is refreshed at once. Logging in sends the nick and
    // password that fieldEdited stored, and refreshes on either answer.
    if (ctx_.loggedIn()) {
        ctx_.logOut();
        refresh();
        return;
    }
    const TFynUser& m = ctx_.member();
    ctx_.logIn(m.Nick, m.Pw, [this](bool ok) {
        if (!ok)
            ShowAttention(this, text(w::LoginFailed));
        else
            Button3->setEnabled(!ctx_.account().userFileExists());
        refresh();
    });
}

void AccountTab::saveFile() {
    // The buttons change only when the save reports success.
    if (ctx_.account().saveUserFile()) {
        Button3->setEnabled(false);
        Button4->setEnabled(true);
    }
}

void AccountTab::deleteFile() {
    ctx_.account().deleteUserFile();
    // Checks for the file again rather than assuming the delete worked, so a failed delete leaves
    // both buttons as they were.
    if (!ctx_.account().userFileExists()) {
        Button3->setEnabled(true);
        Button4->setEnabled(false);
    }
}

void AccountTab::ratedToggled(bool on) {
    ClubAccount& a = ctx_.account();
    // Only LoggedIn and RatedPlay switch into each other; in any other state the tick changes
    // nothing, but the star is still shown again.
    if (on && a.state() == ClubState::LoggedIn)
        a.setState(ClubState::RatedPlay);
    else if (!on && a.state() == ClubState::RatedPlay)
        a.setState(ClubState::LoggedIn);
    showStar();
}

void AccountTab::continentChosen(int index) {
    if (filling_)
        return;
    TFynUser& m = ctx_.member();
    // The combo index is zero-based and continents are one-based, so index 0 picks continent 1. A
    // new continent resets the country to its first entry in the code, the country box and the
    // shown name.
    m.Country2 = countries::code(index + 1, 0);
    ComboBox2->fillContinent(index + 1);
    ComboBox2->setCurrentIndex(0);
    m.Country1 = countries::entry(index + 1, 0).keyName;
    Edit3->setText(m.Country1);
}

void AccountTab::countryChosen(int index) {
    if (filling_)
        return;
    TFynUser& m = ctx_.member();
    // Uses the continent the country box was filled with, so the index is read within that
    // continent.
    const countries::Country c = countries::entry(ComboBox2->continent(), index);
    m.Country2 = countries::code(ComboBox2->continent(), index);
    m.Country1 = c.keyName;
    Edit3->setText(m.Country1);
}

void AccountTab::sexChosen(int index) {
    // Index 1 gives 'W'; every other index gives 'M'.
    ctx_.member().Sex = index == 1 ? u'W' : u'M';
}

} // namespace talvern::account
