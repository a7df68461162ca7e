/*
 * Picks a stripper by the file's signature and turns its answer into a status. The input itself
 * goes back only when no check matches; a failed rebuild, or a HEIC or TIFF file, yields empty
 * bytes, which leaves the caller nothing to send.
 */
#include "core/image_metadata/image_metadata.h"

#include "core/image_metadata/image_metadata_formats.h"

namespace tavrune {

namespace {

StrippedImage strippedOrRefused(const std::optional<QByteArray>& rebuilt) {
  if (!rebuilt) return StrippedImage{StrippedImage::Status::Unreadable, {}};
  return StrippedImage{StrippedImage::Status::Stripped, *rebuilt};
}

}  // namespace

StrippedImage stripImageMetadata(const QByteArray& bytes) {
  namespace im = image_metadata;
  if (im::looksLikeJpeg(bytes)) return strippedOrRefused(im::stripJpeg(bytes));
  if (im::looksLikePng(bytes)) return strippedOrRefused(im::stripPng(bytes));
  if (im::looksLikeWebp(bytes)) return strippedOrRefused(im::stripWebp(bytes));
  if (im::looksLikeHeicOrTiff(bytes)) return StrippedImage{StrippedImage::Status::Unsupported, {}};
  return StrippedImage{StrippedImage::Status::NotAnImage, bytes};
}

}  // namespace tavrune
