/*
 * Shows R04 in yellow digits between two pictures and lets a logged-in member transfer an amount
 * to another nick. The amount and recipient live in file-scope variables, so they outlast the
 * window for the rest of the run. refresh writes them back into the spin box and edit and
 * recomputes every enabled state. transferClicked checks and confirms, startTransfer sends through
 * the context while transferUnderWay_ bars a second send, and showTransferAnswer maps the answer
 * code to a message.
 */
#include "tabs.h"

#include "core/textcheck.h"
#include "core/words.h"
#include "ui/animatedpicture.h"
#include "ui/attentionwindow.h"
#include "ui/pictures.h"
#include "ui/question.h"
#include "ui/styledbutton.h"

#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>

#include <algorithm>
#include <climits>

namespace talvern::account {

namespace {

// The amount and recipient last used, kept for the run.
qint64 lastAmount = 0;
QString lastRecipient;

} // namespace

FynsTab::FynsTab(AccountContext& context, QWidget* parent) : TabPage(context, parent) {
    setObjectName(QStringLiteral("TabSheet4"));
    gif_ = new AnimatedPicture(this);
    gif_->setGeometry(40, 60, 96, 96);
    gif_->setAnimation(loadAnimation(QStringLiteral("GFynsGIF"), {96, 96}, 12));
    gif_->play();
    SpinFynsAddUs = new QSpinBox(this);
    SpinFynsAddUs->setObjectName(QStringLiteral("SpinFynsAddUs"));
    SpinFynsAddUs->setGeometry(200, 330, 140, 30);
    EditFynsAddUs = new QLineEdit(this);
    EditFynsAddUs->setObjectName(QStringLiteral("EditFynsAddUs"));
    EditFynsAddUs->setGeometry(350, 330, 200, 30);
    EditFynsAddUs->setMaxLength(12);
    for (QWidget* wdg : std::initializer_list<QWidget*>{SpinFynsAddUs, EditFynsAddUs})
        wdg->setFont(clubFont(15));
    ButtonFynsAddUs = makeButton("ButtonFynsAddUs", {200, 372, 350, 32});
    ButtonRef4 = makeButton("ButtonRef4", {600, 400, 120, 30});
    // Each user change stores the value and runs refresh. refresh blocks this box's signals, and
    // textEdited fires only on typing, so neither handler calls itself back.
    connect(SpinFynsAddUs, &QSpinBox::valueChanged, this, [this](int v) {
        lastAmount = v;
        refresh();
    });
    connect(EditFynsAddUs, &QLineEdit::textEdited, this, [this](const QString& s) {
        lastRecipient = s;
        refresh();
    });
    connect(ButtonFynsAddUs, &StyledButton::activated, this, &FynsTab::transferClicked);
    connect(ButtonRef4, &StyledButton::activated, this, &FynsTab::refreshClicked);
    // Busy changes recompute the enabled states, so the buttons lock while a request is out.
    connect(&ctx_, &AccountContext::busyChanged, this, &FynsTab::refresh);
}

QString FynsTab::title() const {
    return QStringLiteral("Fyns");
}

void FynsTab::refresh() {
    const TFynUser& m = ctx_.member();
    const bool in = ctx_.loggedIn();
    const bool fields = transferFieldsEnabled(in, m.R04);
    {
        const QSignalBlocker block(SpinFynsAddUs);
        // The range is 0 to R04, clamped to fit an int, so a negative R04 gives 0 to 0. With
        // signals blocked, lastAmount is left alone: with R04 = 50 and lastAmount = 80 the box
        // shows 50 while lastAmount stays 80.
        SpinFynsAddUs->setRange(0, int(std::clamp<qint64>(m.R04, 0, INT_MAX)));
        SpinFynsAddUs->setValue(int(qMin<qint64>(lastAmount, SpinFynsAddUs->maximum())));
    }
    // Set only when the text differs, so a setText does not disturb the cursor while the member is
    // typing.
    if (EditFynsAddUs->text() != lastRecipient)
        EditFynsAddUs->setText(lastRecipient);
    SpinFynsAddUs->setEnabled(fields);
    EditFynsAddUs->setEnabled(fields);
    SpinFynsAddUs->setToolTip(text(w::TransferAmount));
    EditFynsAddUs->setToolTip(text(w::NickOfRecipient));
    ButtonFynsAddUs->setText(text(w::TransferFyns));
    // The button needs an idle context, no transfer under way, and transferButtonEnabled to agree
    // on the amount, recipient and own nick.
    ButtonFynsAddUs->setEnabled(
        !ctx_.busy() && !transferUnderWay_ &&
        transferButtonEnabled(in, m.R04, SpinFynsAddUs->value(), EditFynsAddUs->text(), m.Nick));
    ButtonRef4->setText(text(w::RefreshTables));
    ButtonRef4->setEnabled(in && !ctx_.busy());
    update();
}

void FynsTab::paintContent(QPainter& p) {
    p.drawImage(170, 44, loadPicture(QStringLiteral("GFyns128"), {128, 128}));
    p.drawImage(560, 44, loadPicture(QStringLiteral("GFynsT128"), {128, 128}));
    // A logged-out member sees 0 whatever R04 holds.
    const qint64 balance = ctx_.loggedIn() ? ctx_.member().R04 : 0;
    p.setFont(clubFont(balanceFontHeight(balance), true));
    p.setPen(QColor(Qt::yellow));
    p.drawText(QRect(300, 60, 260, 100), Qt::AlignCenter, QString::number(balance));
    p.setFont(clubFont(16));
    p.setPen(Qt::white);
    p.drawText(QRect(200, 200, 350, 30), Qt::AlignCenter, text(w::FynsOnAccount));
    p.drawText(QRect(60, 330, 130, 30), Qt::AlignVCenter | Qt::AlignRight, text(w::Transfer));
}

void FynsTab::transferClicked() {
    if (ctx_.busy() || transferUnderWay_)
        return;
    const qint64 amount = SpinFynsAddUs->value();
    const QString to = EditFynsAddUs->text();
    // Over-balance is checked before a zero amount; both only show a notice.
    if (ctx_.member().R04 < amount)
        return ShowAttention(this, text(w::NotEnoughFynsToTransfer));
    if (amount == 0)
        return ShowAttention(this, text(w::EmptyTransfer));
    // With recipient Nick and amount 25, the question reads ReallyTransferTo + ` "Nick" 25 ` +
    // Fyns + "?".
    const QString question = text(w::ReallyTransferTo) +
                             QStringLiteral(" \"%1\" %2 ").arg(to).arg(amount) + text(w::Fyns) +
                             u'?';
    if (!AskYesNo(this, QStringLiteral("TransferQuestion"), text(w::TransferFyns), question,
                  ctx_.language))
        return;
    startTransfer(to, amount);
}

void FynsTab::startTransfer(const QString& to, qint64 amount) {
    if (transferUnderWay_) // a second confirmation while the first one runs
        return;
    // Set, and refreshed, before the request goes out, so the button is disabled while it runs.
    transferUnderWay_ = true;
    refresh();
    ctx_.transfer(to, amount, [this, to](const member::TransferAnswer& a, bool answered) {
        // Cleared first so the refresh that follows the message can enable the button again.
        transferUnderWay_ = false;
        showTransferAnswer(a, answered, to);
        refresh();
    });
}

bool FynsTab::refusedRecipient(const QString& to) const {
    // The club takes a recipient of Latin letters, digits and signs only.
    return to == ctx_.member().Nick || textLamp(to, TextKind::Nick) != Lamp::Green;
}

void FynsTab::showTransferAnswer(const member::TransferAnswer& a, bool answered,
                                 const QString& to) {
    using A = member::TransferAnswer;
    // Without an answer the no-connect notice stays; an Unread code keeps it too.
    const Word* word = &w::NoConnectNotice;
    if (answered) {
        switch (a.code) {
        case A::Done:
            word = &w::TransferSuccessful;
            break;
        case A::UnknownRecipient:
            word = &w::NoMemberWithNick;
            break;
        case A::NotEnough:
            word = &w::NotEnoughFynsToTransfer;
            break;
        case A::BadAmount:
            // The amount passed the checks here (above 0, within the
            // balance), so a recipient that cannot be one or the club's
            // greatest amount refused it.
            word = refusedRecipient(to) ? &w::NoMemberWithNick : &w::AmountOverClubMaximum;
            break;
        case A::TooManyAttempts:
            word = &w::TooManyAttempts;
            break;
        case A::LogIn:
            word = &w::LoginFailed;
            break;
        case A::Unread:
            break;
        }
    }
    ShowAttention(this, text(*word));
}

void FynsTab::refreshClicked() {
    // Asks only when logged in and idle; the callback ignores the result.
    if (ctx_.loggedIn() && !ctx_.busy())
        ctx_.refreshBalance([](bool) {});
}

} // namespace talvern::account
