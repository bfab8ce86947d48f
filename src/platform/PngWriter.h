#pragma once

#include <QByteArray>
#include <QImage>

// Encodes a picture as a PNG (8-bit RGB, no alpha) quickly: each row filtered by its left
// neighbour (PNG's "Sub" filter) and compressed at zlib's fastest level. For the large, flat
// pictures of a diagram this is several times faster than a general encoder trying every
// filter, for a file a little larger. Takes any format QImage converts to RGB; empty when the
// picture is empty or the encoder fails.
QByteArray EncodePngQuickly(const QImage& image);
