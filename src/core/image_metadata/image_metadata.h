#pragma once

#include <QByteArray>

namespace tavrune {

// What the stripper made of a file about to be uploaded.
struct StrippedImage {
  enum class Status {
    Stripped,     // a JPEG, PNG or WebP, rebuilt without its metadata
    NotAnImage,   // no image format the stripper knows: sent as it came
    Unreadable,   // looks like a JPEG, PNG or WebP but does not parse: never sent
    Unsupported,  // HEIC or TIFF, which carry EXIF this client cannot remove: never sent
  };
  Status status = Status::Unreadable;
  QByteArray bytes;  // what may be sent; empty unless Stripped or NotAnImage

  bool sendable() const { return status == Status::Stripped || status == Status::NotAnImage; }
};

// Removes what can identify a user or a device from an image before it leaves
// the client: EXIF (all but the orientation, so a portrait photo still shows
// upright), XMP, IPTC, comments and text chunks, and anything appended after
// the image's end. JPEG markers may be preceded by fill bytes; metadata after
// the first scan is removed too. A file that claims a known format and does
// not parse is refused rather than sent with what could not be checked.
StrippedImage stripImageMetadata(const QByteArray& bytes);

}  // namespace tavrune
