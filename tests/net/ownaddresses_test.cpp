// The own-address fields: interface addresses, then the external address,
// then the loopback address, the last field taken over when they overflow;
// the interface list from the real system; the external address from the
// real club server's page.

#include "net/addresses/ownaddresses.h"
#include "records/clubaddress.h"
#include "server/clubprocess.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

using namespace talvern;

TEST(OwnAddresses, FieldsInOrder) {
    struct Case {
        QStringList interfaces;
        QString external;
        QStringList fields;
    } cases[] = {
        {{}, "", {"", "127.0.0.1"}},
        {{}, "5.6.7.8", {"5.6.7.8", "127.0.0.1"}},
        {{"10.0.0.1", "10.0.0.2"}, "5.6.7.8", {"10.0.0.1", "10.0.0.2", "5.6.7.8", "127.0.0.1"}},
        {{"a", "b", "c", "d"}, "x", {"a", "b", "c", "d", "x", "127.0.0.1"}},
        {{"a", "b", "c", "d", "e"}, "x", {"a", "b", "c", "d", "e", "127.0.0.1"}},
        {{"a", "b", "c", "d", "e", "f"}, "x", {"a", "b", "c", "d", "e", "127.0.0.1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ownAddressFields(c.interfaces, c.external), c.fields) << c.interfaces.size();
}

TEST(OwnAddresses, InterfacesAreIpv4WithoutLoopback) {
    const QStringList list = listInterfaceAddresses();
    EXPECT_LE(list.size(), kOwnAddressFields);
    for (const QString& a : list) {
        QHostAddress address(a);
        EXPECT_EQ(address.protocol(), QAbstractSocket::IPv4Protocol) << a.toStdString();
        EXPECT_FALSE(address.isLoopback()) << a.toStdString();
    }
}

TEST(OwnAddresses, ExternalAddressFromTheClubAndWithoutIt) {
    talvern::testing::ClubProcess club(talvern::testing::Db::Sqlite);
    ASSERT_TRUE(club.start()) << club.log().toStdString();
    QObject receiver;
    QString got = QStringLiteral("unset");
    // The page of the club a run is pointed at.
    const ClubConfig config =
        clubConfigFor(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(club.port())));
    fetchExternalAddress(QUrl(config.externalAddressUrl), &receiver,
                         [&](const QString& a) { got = a; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return got != QLatin1String("unset"); }, 5000));
    EXPECT_EQ(got, QStringLiteral("127.0.0.1"));

    // A server that accepts and never answers: an empty text within the limit.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    got = QStringLiteral("unset");
    fetchExternalAddress(
        QUrl(QStringLiteral("http://127.0.0.1:%1/get_ip.php").arg(silent.serverPort())), &receiver,
        [&](const QString& a) { got = a; }, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return got != QLatin1String("unset"); }, 5000));
    EXPECT_EQ(got, QString());
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
