#pragma once
// Members' photos: the fetch of a member's picture from the club's avatar
// folder (a request of its own, apart from the ordered club requests, with
// a time limit), the check of a photo file, and the upload of the member's
// photo with the nickname and password beside the file.

#include "core/photorules.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace talvern::account {

constexpr int AvatarWidth = 200;
constexpr int AvatarHeight = 250;
// A photo file larger than this is not read (the club takes far less).
constexpr qint64 MaxPhotoFileBytes = 1024 * 1024;
constexpr int AvatarFetchTimeLimitMs = 4000;
constexpr int AvatarUploadTimeLimitMs = 10000;

// Where the club keeps the pictures and takes uploads, beside the account page.
QUrl avatarFolderFor(const QUrl& accountPage);
QUrl avatarUploadFor(const QUrl& accountPage);

// A JPEG image of exactly 200 x 250 read from bytes; nothing otherwise.
std::optional<QImage> photoFromJpeg(const QByteArray& bytes);

// A photo file checked against the club's rules (core/photorules.h) and
// decoded: `fault` None and `image` set when the club will take it.
struct PhotoFile {
    QByteArray bytes;
    QImage image;
    photo::Fault fault = photo::Fault::NotJpeg; // also: the file cannot be read
    QSize size;                                 // the frame's size when it has one
};
PhotoFile readPhotoFile(const QString& path);

// The message that names the rule a photo breaks, in the language.
QString photoFaultText(const PhotoFile& file, int language);

// GETs <folder><nick>.jpg; done gets the picture, or a null image on any
// failure (no answer, error status, not a JPEG). Dropped when receiver goes.
void fetchAvatar(const QUrl& folder, const QString& nick, QObject* receiver,
                 std::function<void(const QImage&)> done);

// Copies the photo to "<programFolder>/Ava/<nick>.jpg" (atomically); false
// when it could not be written.
bool keepPhotoCopy(const QString& programFolder, const QString& nick, const QByteArray& jpeg);

// Posts the photo as the multipart field "file" with "nick" and "pw";
// done(true) when the reply holds "Ok" (exactly so).
void uploadAvatar(const QUrl& uploadUrl, const QString& nick, const QString& pw,
                  const QByteArray& jpeg, QObject* receiver, std::function<void(bool)> done);

} // namespace talvern::account
