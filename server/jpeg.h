#pragma once
// Reads the frame size of a baseline or progressive JPEG without decoding it.

#include <QByteArray>
#include <QSize>

#include <optional>

namespace talvern::club {

// The width and height of the first frame header, when the bytes are a
// well-formed JPEG: a start marker, whole segments up to the frame header, and
// an end marker at the end of the data.
std::optional<QSize> jpegFrameSize(const QByteArray& data);

} // namespace talvern::club
