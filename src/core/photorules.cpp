/*
 * Checks the structure of JPEG bytes without decoding them. jpegFrameSize walks the marker
 * segments from the start marker to the first frame header and reads its dimensions.
 * endsAtEndOfImage walks the segments and scan data until it finds the end marker. check applies
 * the size limit, the start marker, both walks and the dimensions, in that order. Both walks read
 * a big-endian two-byte length after each marker; that length counts its own two bytes but not the
 * marker.
 */
#include "photorules.h"

namespace talvern::photo {

namespace {
int byteAt(const QByteArray& d, qsizetype i) {
    return static_cast<unsigned char>(d[i]);
}

bool isRestart(int marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

// From the first byte of a scan's entropy-coded data to the next marker (a
// 0xFF that is neither a stuffed zero nor a restart marker).
qsizetype skipScanData(const QByteArray& d, qsizetype i) {
    const qsizetype n = d.size();
    while (i + 1 < n) {
        const int next = byteAt(d, i + 1);
        if (byteAt(d, i) == 0xFF && next != 0x00 && !isRestart(next))
            return i;
        ++i;
    }
    return n;
}

bool isFrameHeader(int marker) {
    // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}
} // namespace

std::optional<QSize> jpegFrameSize(const QByteArray& d) {
    const qsizetype n = d.size();
    if (n < 4 || byteAt(d, 0) != 0xFF || byteAt(d, 1) != 0xD8)
        return std::nullopt;
    if (byteAt(d, n - 2) != 0xFF || byteAt(d, n - 1) != 0xD9)
        return std::nullopt;
    qsizetype i = 2;
    while (i + 4 <= n) {
        // Between segments every position must hold 0xFF.
        if (byteAt(d, i) != 0xFF)
            return std::nullopt;
        const int marker = byteAt(d, i + 1);
        // Stepping one byte makes the second 0xFF the start of the marker that is read next time
        // round.
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        const int length = byteAt(d, i + 2) * 256 + byteAt(d, i + 3);
        // A segment that runs past the data means a cut file. Example: a segment at i = 2 with
        // length 16 ends at byte 20, so the data needs at least 20 bytes.
        if (length < 2 || i + 2 + length > n)
            return std::nullopt;
        if (isFrameHeader(marker)) {
            // A length of at least 7 keeps bytes i+5..i+8 inside the data: the height, then the
            // width, after the precision byte at i+4. Example: FF C0 00 11 08 00 FA 00 C8 reads
            // height 250 and width 200.
            if (length < 7)
                return std::nullopt;
            const int height = byteAt(d, i + 5) * 256 + byteAt(d, i + 6);
            const int width = byteAt(d, i + 7) * 256 + byteAt(d, i + 8);
            return QSize(width, height);
        }
        if (marker == 0xDA || marker == 0xD9) // scan data before any frame header
            return std::nullopt;
        i += 2 + length;
    }
    return std::nullopt;
}

bool endsAtEndOfImage(const QByteArray& d) {
    const qsizetype n = d.size();
    if (n < 4 || byteAt(d, 0) != 0xFF || byteAt(d, 1) != 0xD8)
        return false;
    qsizetype i = 2;
    // Unlike jpegFrameSize, this walk does not require FF D9 to end the data up front; it has to
    // reach that marker by walking.
    while (i + 1 < n) {
        if (byteAt(d, i) != 0xFF)
            return false;
        const int marker = byteAt(d, i + 1);
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD9)
            return i + 2 == n;
        // Every marker other than the end marker must be followed by its two length bytes.
        if (i + 4 > n)
            return false;
        const int length = byteAt(d, i + 2) * 256 + byteAt(d, i + 3);
        if (length < 2 || i + 2 + length > n)
            return false;
        i += 2 + length;
        // A start-of-scan segment is followed by entropy-coded data with no length, so the walk
        // skips to the next real marker.
        if (marker == 0xDA)
            i = skipScanData(d, i);
    }
    return false;
}

Fault check(const QByteArray& data, qint64 maxBytes) {
    // Size is tested first, so an oversized file that is not a JPEG still gives TooLarge.
    if (data.size() > maxBytes)
        return Fault::TooLarge;
    if (data.size() < 4 || byteAt(data, 0) != 0xFF || byteAt(data, 1) != 0xD8)
        return Fault::NotJpeg;
    const auto frame = jpegFrameSize(data);
    if (!frame || !endsAtEndOfImage(data))
        return Fault::NotWhole;
    // Only an exact 200 x 250 frame passes; a frame with the sides swapped is WrongSize.
    return *frame == QSize(Width, Height) ? Fault::None : Fault::WrongSize;
}

} // namespace talvern::photo
