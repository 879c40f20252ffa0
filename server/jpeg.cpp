#include "jpeg.h"

#include "core/photorules.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace talvern::club {

std::optional<QSize> decodedJpegSize(const QByteArray& data) {
    const auto frame = photo::jpegFrameSize(data);
    if (!frame || !photo::endsAtEndOfImage(data))
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setDecideFormatFromContent(false);
    const QImage image = reader.read();
    if (image.isNull() || image.size() != *frame)
        return std::nullopt;
    return image.size();
}

} // namespace talvern::club
