/*
 * Helps with members' photos, all addressed relative to the club's account page: the avatar folder
 * and the upload address are resolved against it. readPhotoFile reads a local file under a size
 * cap, checks it with photo::check and decodes it, recording a fault; photoFaultText turns that
 * fault into a message. fetchAvatar and uploadAvatar go through AsyncHttp with their own time
 * limits, and keepPhotoCopy writes a local copy of the photo.
 */
#include "avatars.h"

#include "club/client/clubclient.h"
#include "club/client/memberrequests.h"
#include "core/clubpaths.h"
#include "core/clubwords.h"
#include "net/http/asynchttp.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace talvern::account {

QUrl avatarFolderFor(const QUrl& accountPage) {
    // Resolved as a relative reference, so a relative path replaces the last segment of the
    // account page's path.
    return accountPage.resolved(QUrl(QString::fromLatin1(clubpaths::AvatarFolder)));
}

QUrl avatarUploadFor(const QUrl& accountPage) {
    return accountPage.resolved(QUrl(QString::fromLatin1(clubpaths::AvatarUpload)));
}

std::optional<QImage> photoFromJpeg(const QByteArray& bytes) {
    // Bytes that do not begin with the JPEG start-of-image marker are refused before decoding; an
    // image that decodes to any other size is refused too.
    if (!bytes.startsWith("\xFF\xD8"))
        return std::nullopt;
    QImage image = QImage::fromData(bytes, "JPEG");
    if (image.isNull() || image.size() != QSize(AvatarWidth, AvatarHeight))
        return std::nullopt;
    return image;
}

PhotoFile readPhotoFile(const QString& path) {
    PhotoFile out;
    QFile file(path);
    // A file that cannot be opened keeps the default fault, NotJpeg.
    if (!file.open(QIODevice::ReadOnly))
        return out;
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (file.size() > photo::MaxBytes) {
        out.fault = photo::Fault::TooLarge;
        return out;
    }
    out.bytes = file.readAll();
    out.fault = photo::check(out.bytes);
    // The frame size is recorded even when a fault is set, so the WrongSize message can give the
    // dimensions.
    if (const auto frame = photo::jpegFrameSize(out.bytes))
        out.size = *frame;
    if (out.fault != photo::Fault::None)
        return out;
    const auto image = photoFromJpeg(out.bytes);
    if (!image) { // the structure holds, the picture does not decode
        out.fault = photo::Fault::NotWhole;
        return out;
    }
    out.image = *image;
    return out;
}

QString photoFaultText(const PhotoFile& file, int language) {
    using photo::Fault;
    switch (file.fault) {
    case Fault::TooLarge:
        // The limit is shown in whole kilobytes, rounded down.
        return wordText(w::PhotoTooLarge, language).arg(photo::MaxBytes / 1024);
    case Fault::NotJpeg:
        return wordText(w::PhotoNotJpeg, language);
    case Fault::NotWhole:
        return wordText(w::PhotoNotWhole, language);
    case Fault::WrongSize:
        return wordText(w::PhotoDimensions, language)
            .arg(file.size.width())
            .arg(file.size.height());
    case Fault::None:
        break;
    }
    return {};
}

void fetchAvatar(const QUrl& folder, const QString& nick, QObject* receiver,
                 std::function<void(const QImage&)> done) {
    HttpOptions options;
    options.timeoutMs = AvatarFetchTimeLimitMs;
    options.maxBytes = MaxPhotoFileBytes;
    AsyncHttp::instance().get(club::avatarUrl(folder, nick), options, receiver,
                              [done](const HttpResult& r) {
                                  QImage image;
                                  // A failed request and a body that will not decode both give a
                                  // null image.
                                  if (r.ok())
                                      image = QImage::fromData(r.body, "JPEG");
                                  done(image);
                              });
}

bool keepPhotoCopy(const QString& programFolder, const QString& nick, const QByteArray& jpeg) {
    const QString folder = programFolder + QStringLiteral("/Ava");
    if (!QDir().mkpath(folder))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit; a short write
    // returns false before commit and leaves any earlier copy in place.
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
