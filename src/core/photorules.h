#pragma once
// The club's photo rules, shared by the club server (which refuses an upload
// that breaks one) and the game's profile editor (which names the rule before
// anything is sent): at most MaxBytes, one whole JPEG picture with nothing
// after its end marker, exactly Width x Height pixels. Structure only; the
// callers also decode the picture.

#include <QByteArray>
#include <QSize>

#include <optional>

namespace talvern::photo {

constexpr int Width = 200;
constexpr int Height = 250;
// The club's default size limit (a club may set another).
constexpr qint64 MaxBytes = 100 * 1024;

enum class Fault { None, TooLarge, NotJpeg, NotWhole, WrongSize };

// The width and height of the first frame header, when the bytes are a
// well-formed JPEG: a start marker, whole segments up to the frame header, and
// an end marker at the end of the data.
std::optional<QSize> jpegFrameSize(const QByteArray& data);

// True when the segments and scans run from the start marker to an end
// marker that is the data's last two bytes: nothing hides behind the image.
bool endsAtEndOfImage(const QByteArray& data);

// The first rule the bytes break, in the order size, JPEG start, whole
// picture, dimensions; None when they keep every rule's structure.
Fault check(const QByteArray& data, qint64 maxBytes = MaxBytes);

} // namespace talvern::photo
