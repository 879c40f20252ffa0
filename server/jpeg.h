#pragma once
// Checks an uploaded JPEG: its structure (core/photorules.h), then a full
// decode.

#include <QByteArray>
#include <QSize>

#include <optional>

namespace talvern::club {

// The size of the picture when the data is one JPEG image that decodes
// completely (structure, end of image, and the decoder's own reading).
std::optional<QSize> decodedJpegSize(const QByteArray& data);

} // namespace talvern::club
