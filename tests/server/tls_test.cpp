// The club serving HTTPS itself, end to end: a certificate made by the test,
// a client that trusts only it and checks the address it was issued for.

#include "clubprocess.h"

#include "core/clubpaths.h"
#include "core/clubrequests.h"
#include "core/wire.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

using namespace talvern;
using clubrequests::Request;
using talvern::testing::ClubProcess;
using talvern::testing::Db;

namespace {

// A self-signed P-256 certificate for 127.0.0.1, written as PEM files.
bool makeCertificate(const QString& certFile, const QString& keyFile) {
    // If either allocation fails, ok starts false, every signing and writing step is skipped, and
    // the frees at the end still run on whatever was made.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from a minute ago so a small clock difference does not make it not yet valid, and
        // for an hour, long enough for one test.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name, so the certificate is self-signed and the same
        // file can serve as the client's only trusted authority.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // The client checks the address it connects to against this IP entry, so it must name
        // 127.0.0.1.
        X509_EXTENSION* san =
            X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
        // Signing comes after the extension is added, since it signs the certificate's content;
        // any failed step leaves ok false.
        ok = san && X509_add_ext(cert, san, -1) && X509_sign(cert, key, EVP_sha256()) > 0;
        X509_EXTENSION_free(san);
    }
    if (ok) {
        FILE* c = std::fopen(QFile::encodeName(certFile).constData(), "w");
        FILE* k = std::fopen(QFile::encodeName(keyFile).constData(), "w");
        // The key is written without a cipher, so the server can load it with no passphrase.
        ok = c && k && PEM_write_X509(c, cert) &&
             PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
        // The files are closed before returning, so both are complete on disk before the server
        // reads them.
        if (c)
            std::fclose(c);
        if (k)
            std::fclose(k);
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

} // namespace

TEST(ClubTls, ServesHttpsWithItsCertificate) {
    QTemporaryDir certs;
    const QString cert = certs.filePath("cert.pem"), key = certs.filePath("key.pem");
    ASSERT_TRUE(makeCertificate(cert, key));
    ClubProcess club(Db::Sqlite, QStringLiteral("[security]\nhash_strength=minimum\n"
                                                "[server]\ntls_certificate=%1\ntls_key=%2\n")
                                     .arg(cert, key));
    ASSERT_TRUE(club.start()) << club.log().toStdString();

    // This client trusts only the test's certificate and checks the server against it.
    httplib::SSLClient client("127.0.0.1", club.port());
    client.set_ca_cert_path(cert.toStdString().c_str());
    client.enable_server_certificate_verification(true);
    const QByteArray body =
        clubrequests::buildRequestBody(clubrequests::entry(Request::CountEntries), {"25"}).value();
    auto reply =
        client.Post(clubpaths::TopTen, body.toStdString(), "application/x-www-form-urlencoded");
    ASSERT_TRUE(reply) << httplib::to_string(reply.error());
    EXPECT_EQ(reply->status, 200);
    // A fresh database has no entries on board 25, so the count is 0.
    EXPECT_EQ(wire::numberAfterLastDollar(QString::fromStdString(reply->body)), 0);
    EXPECT_EQ(reply->get_header_value("X-Content-Type-Options"), "nosniff");
    auto health = client.Get(clubpaths::Health);
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    // A download goes out piece by piece, whole or a range of it.
    QByteArray offered(300000, Qt::Uninitialized);
    for (qsizetype i = 0; i < offered.size(); ++i)
        offered[i] = char(i * 31 / 7);
    QDir().mkpath(club.folder() + "/downloads");
    QFile file(club.folder() + "/downloads/pack.bin");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(offered) == offered.size());
    file.close();
    auto whole = client.Get("/download/pack.bin");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(QByteArray::fromStdString(whole->body), offered);
    // The range is inclusive, 70000 to 70099 is 100 bytes, matching mid(70000, 100), and a range
    // reply has status 206.
    auto part = client.Get("/download/pack.bin", {{"Range", "bytes=70000-70099"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(QByteArray::fromStdString(part->body), offered.mid(70000, 100));

    // Plain HTTP on the TLS port gets no club reply.
    EXPECT_EQ(club.send(Request::CountEntries, {"25"}).status, 0);
    // A client that does not trust the certificate refuses the connection.
    httplib::SSLClient stranger("127.0.0.1", club.port());
    stranger.enable_server_certificate_verification(true);
    // With no usable authority the handshake cannot verify the server, so the request fails and
    // returns no result.
    stranger.set_ca_cert_path(key.toStdString().c_str()); // not a certificate
    EXPECT_FALSE(stranger.Get(clubpaths::Health));
}

int main(int argc, char** argv) {
    // The application object exists for the whole run, before any test starts a club.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
