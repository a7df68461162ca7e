#pragma once

#include <QByteArray>

namespace tavrune {

// Removes what can identify a user or a device from an image before it leaves
// the client: from a JPEG the APP1 (EXIF, XMP), APP13 (IPTC) and comment
// segments; from a PNG the tEXt, zTXt, iTXt and eXIf chunks and anything
// after IEND. Other input is returned unchanged. Never rejects a file:
// parsing stops at the first thing it cannot read and the rest is kept.
QByteArray stripImageMetadata(const QByteArray& bytes);

}  // namespace tavrune
