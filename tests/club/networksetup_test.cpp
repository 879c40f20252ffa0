// The welcome window in network mode on the offscreen platform: the entry
// checks in order, the typing filters, listening and connecting over real
// loopback sockets, a port already in use, a server that is not there, and
// "Cancel" while a connection is pending.

#include "club/formpw.h"
#include "net/peer/peerlink.h"
#include "ui/styledbutton.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include "support/widgets.h"

using namespace talvern;
using testsupport::armAndClick;
using testsupport::child;

namespace {

// Every window remembers the name "Ann", sends its reported errors to the errors list, and has a
// 2000 ms welcome timeout. All three are set before prepareNetwork and show.
struct SetupWindow {
    TFormPw pw;
    ClubRecords records = firstClubRecords();
    TSettings settings;
    QStringList errors;

    explicit SetupWindow(GameKind kind = GameKind::SingleNetwork) {
        settings.PlayerName = QStringLiteral("Ann");
        pw.setErrorSinkForTests([this](const QString& e) { errors.append(e); });
        pw.setWelcomeTimeoutMs(2000);
        pw.prepareNetwork(kind, records, settings);
        pw.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&pw));
    }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(pw, name); }
    // Gives an empty string while Label4 is hidden, so a stale text in a hidden label never counts
    // as a message.
    QString status() {
        QLabel* l = child<QLabel>(pw, "Label4");
        return l->isVisible() ? l->text() : QString();
    }
    void type(const char* field, const QString& text) {
        edit(field)->clear();
        QTest::keyClicks(edit(field), text);
    }
    // A plain click, with no arming, is enough to switch the radio button to client.
    void client() { QTest::mouseClick(child<QRadioButton>(pw, "RadioClient"), Qt::LeftButton); }
    void ok() { armAndClick(child<StyledButton>(pw, "CButton1")); }
    void cancel() { armAndClick(child<StyledButton>(pw, "CButton2")); }
    bool okEnabled() { return child<StyledButton>(pw, "CButton1")->isEnabled(); }
};

// Listening without a port lets the system pick a free one. probe closes the port when it goes out
// of scope, so the number returned was free a moment before.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

TEST(NetworkSetup, AddressShapes) {
    const struct {
        const char* address;
        bool accepted;
    } cases[] = {
        {"192.168.0.1", true}, {"999.999.999.999", true}, {"1.2.3.4", true},   {"192.168.0", false},
        {"1234.1.1.1", false}, {"192.168.0.1.", false},   {"192..0.1", false}, {"", false},
        {".1.2.3", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TFormPw::isAddressShaped(QLatin1String(c.address)), c.accepted) << c.address;
}

TEST(NetworkSetup, OpensAsServerAndChecksInOrder) {
    // The window opens as server: the address field is disabled and echoes normally, and the
    // remembered name is offered.
    SetupWindow s;
    EXPECT_TRUE(child<QRadioButton>(s.pw, "RadioServer")->isChecked());
    EXPECT_FALSE(s.edit("Edit2")->isEnabled());
    EXPECT_EQ(s.edit("Edit1")->text(), QStringLiteral("Ann"));
    EXPECT_EQ(s.edit("Edit2")->echoMode(), QLineEdit::Normal);
    // An empty name first, then (for the client) the address, then the port.
    s.type("Edit1", QString());
    s.ok();
    EXPECT_EQ(s.status(), QStringLiteral("Incorrect name!"));
    s.type("Edit1", QStringLiteral("Bob"));
    s.client();
    EXPECT_TRUE(s.edit("Edit2")->isEnabled());
    s.type("Edit2", QStringLiteral("192.168.0"));
    s.ok();
    EXPECT_EQ(s.status(), QStringLiteral("The incorrect IP-address!"));
    s.type("Edit2", QStringLiteral("127.0.0.1"));
    s.type("Edit3", QString());
    s.ok();
    EXPECT_EQ(s.status(), QStringLiteral("Incorrect port!"));
    // A port that no socket can have is refused the same way.
    s.type("Edit3", QStringLiteral("70000"));
    s.ok();
    EXPECT_EQ(s.status(), QStringLiteral("Incorrect port!"));
    // While any entry check fails, no link exists.
    EXPECT_EQ(s.pw.link(), nullptr);
}

TEST(NetworkSetup, TypingFilters) {
    SetupWindow s;
    // The port field drops the letter, and the settings follow each keystroke.
    s.type("Edit3", QStringLiteral("12a3"));
    EXPECT_EQ(s.edit("Edit3")->text(), QStringLiteral("123"));
    EXPECT_EQ(s.settings.PeerPort, QStringLiteral("123"));
    s.client();
    // The address field keeps only digits and dots.
    s.type("Edit2", QStringLiteral("10.0.x"));
    EXPECT_EQ(s.edit("Edit2")->text(), QStringLiteral("10.0."));
    EXPECT_EQ(s.settings.PeerAddress, QStringLiteral("10.0."));
}

TEST(NetworkSetup, APortInUseIsReportedAndOkStaysOn) {
    QTcpServer taken;
    // The port is held by a listener in this same process. Listening again on it fails, the error
    // is reported once through the sink, OK stays enabled, and no link is kept.
    ASSERT_TRUE(taken.listen(QHostAddress::Any));
    SetupWindow s;
    s.type("Edit3", QString::number(taken.serverPort()));
    s.ok();
    ASSERT_EQ(s.errors.size(), 1);
    EXPECT_FALSE(s.errors.first().isEmpty());
    EXPECT_TRUE(s.okEnabled());
    EXPECT_EQ(s.pw.link(), nullptr);
}

TEST(NetworkSetup, NoServerThereThenCancel) {
    SetupWindow s;
    s.client();
    s.type("Edit2", QStringLiteral("127.0.0.1"));
    // Nobody listens on the free port, so within the 5 s wait the status turns to "There are no
    // accessible games", while OK stays off until Cancel.
    s.type("Edit3", QString::number(freePort()));
    s.ok();
    EXPECT_EQ(s.status(), QStringLiteral("Expectation of connection of the contender..."));
    EXPECT_FALSE(s.okEnabled());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return s.status() == QStringLiteral("There are no accessible games"); }, 5000));
    EXPECT_FALSE(s.okEnabled());
    // Cancel while an attempt is pending clears the status and turns OK back on. The window stays
    // open, and the typed address stays in the settings.
    s.cancel();
    EXPECT_TRUE(s.okEnabled());
    EXPECT_TRUE(s.status().isEmpty());
    EXPECT_TRUE(s.pw.isVisible());
    EXPECT_EQ(s.settings.PeerAddress, QStringLiteral("127.0.0.1"));
}

TEST(NetworkSetup, CancelWhileListeningFreesThePort) {
    SetupWindow s;
    const quint16 port = freePort();
    s.type("Edit3", QString::number(port));
    s.ok();
    ASSERT_NE(s.pw.link(), nullptr);
    EXPECT_FALSE(s.okEnabled());
    // Cancel while listening removes the link and releases the port, which the new listener then
    // proves by taking it.
    s.cancel();
    EXPECT_EQ(s.pw.link(), nullptr);
    EXPECT_TRUE(s.okEnabled());
    QTcpServer again;
    EXPECT_TRUE(again.listen(QHostAddress::Any, port));
    // With nothing pending "Cancel" closes the window.
    again.close();
    s.cancel();
    EXPECT_FALSE(s.pw.isVisible());
}

// A server window and a client window in one process: both close by
// themselves once the handshake has completed, each knowing the other's name.
TEST(NetworkSetup, ServerAndClientShakeHands) {
    // The server window plays a network tournament; the client window uses the default single
    // network game.
    SetupWindow server(GameKind::NetworkTournament);
    SetupWindow client;
    const quint16 port = freePort();
    server.type("Edit1", QStringLiteral("Server1"));
    server.type("Edit3", QString::number(port));
    server.ok();
    // The trailing spaces in "Client2  " are gone from the name the server receives.
    client.type("Edit1", QStringLiteral("Client2  "));
    client.client();
    client.type("Edit2", QStringLiteral("127.0.0.1"));
    client.type("Edit3", QString::number(port));
    client.ok();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !server.pw.isVisible() && !client.pw.isVisible(); }, 5000));
    EXPECT_EQ(server.pw.result(), QDialog::Accepted);
    EXPECT_EQ(client.pw.result(), QDialog::Accepted);
    ASSERT_NE(server.pw.link(), nullptr);
    ASSERT_NE(client.pw.link(), nullptr);
    EXPECT_EQ(server.pw.link()->peerName(), QStringLiteral("Client2"));
    EXPECT_EQ(client.pw.link()->peerName(), QStringLiteral("Server1"));
    EXPECT_EQ(server.settings.PlayerName, QStringLiteral("Server1"));
    // The network tournament begins a fresh record under the entered name.
    EXPECT_EQ(server.records.slots[6].Name.trimmed(), QStringLiteral("Server1"));
    EXPECT_EQ(server.records.slots[6].Kon, 0);
}
