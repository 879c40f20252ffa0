#pragma once
// Checks an uploaded JPEG: its structure, then a full decode.

#include <QByteArray>
#include <QSize>

#include <optional>

namespace talvern::club {

// The width and height of the first frame header, when the bytes are a
// well-formed JPEG: a start marker, whole segments up to the frame header, and
// an end marker at the end of the data.
std::optional<QSize> jpegFrameSize(const QByteArray& data);

// True when the segments and scans run from the start marker to an end
// marker that is the data's last two bytes: nothing hides behind the image.
bool endsAtEndOfImage(const QByteArray& data);

// The size of the picture when the data is one JPEG image that decodes
// completely (structure, end of image, and the decoder's own reading).
std::optional<QSize> decodedJpegSize(const QByteArray& data);

} // namespace talvern::club
