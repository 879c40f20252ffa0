#include "avatars.h"

#include "club/client/clubclient.h"
#include "club/client/memberrequests.h"
#include "core/clubpaths.h"
#include "net/http/asynchttp.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace talvern::account {

QUrl avatarFolderFor(const QUrl& accountPage) {
    return accountPage.resolved(QUrl(QString::fromLatin1(clubpaths::AvatarFolder)));
}

QUrl avatarUploadFor(const QUrl& accountPage) {
    return accountPage.resolved(QUrl(QString::fromLatin1(clubpaths::AvatarUpload)));
}

std::optional<QImage> photoFromJpeg(const QByteArray& bytes) {
    if (!bytes.startsWith("\xFF\xD8"))
        return std::nullopt;
    QImage image = QImage::fromData(bytes, "JPEG");
    if (image.isNull() || image.size() != QSize(AvatarWidth, AvatarHeight))
        return std::nullopt;
    return image;
}

std::optional<QByteArray> readPhotoFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxPhotoFileBytes)
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (!photoFromJpeg(bytes))
        return std::nullopt;
    return bytes;
}

void fetchAvatar(const QUrl& folder, const QString& nick, QObject* receiver,
                 std::function<void(const QImage&)> done) {
    HttpOptions options;
    options.timeoutMs = AvatarFetchTimeLimitMs;
    options.maxBytes = MaxPhotoFileBytes;
    AsyncHttp::instance().get(club::avatarUrl(folder, nick), options, receiver,
                              [done](const HttpResult& r) {
                                  QImage image;
                                  if (r.ok())
                                      image = QImage::fromData(r.body, "JPEG");
                                  done(image);
                              });
}

bool keepPhotoCopy(const QString& programFolder, const QString& nick, const QByteArray& jpeg) {
    const QString folder = programFolder + QStringLiteral("/Ava");
    if (!QDir().mkpath(folder))
        return false;
    QSaveFile out(folder + u'/' + nick + QStringLiteral(".jpg"));
    return out.open(QIODevice::WriteOnly) && out.write(jpeg) == jpeg.size() && out.commit();
}

void uploadAvatar(const QUrl& uploadUrl, const QString& nick, const QString& pw,
                  const QByteArray& jpeg, QObject* receiver, std::function<void(bool)> done) {
    HttpOptions options;
    options.timeoutMs = AvatarUploadTimeLimitMs;
    options.followRedirects = false;
    options.headers.append({"User-Agent", ClubClient::clientIdentification()});
    const QList<FormPart> parts{
        {"file", jpeg, nick + QStringLiteral(".jpg"), "image/jpeg"},
        {"nick", nick.toUtf8(), {}, {}},
        {"pw", pw.toUtf8(), {}, {}},
    };
    AsyncHttp::instance().postMultipart(
        uploadUrl, parts, options, receiver,
        [done](const HttpResult& r) { done(r.ok() && r.body.contains("Ok")); });
}

} // namespace talvern::account
