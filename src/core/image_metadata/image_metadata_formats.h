#pragma once

#include <QByteArray>

#include <optional>

// The per-format strippers behind stripImageMetadata(). Each answers the
// rebuilt file, or none when the input does not parse as its format.
namespace tavrune::image_metadata {

bool looksLikeJpeg(const QByteArray& bytes);
bool looksLikePng(const QByteArray& bytes);
bool looksLikeWebp(const QByteArray& bytes);
// HEIC (an ISO media file of a HEIF brand) and TIFF, including raw formats
// built on it.
bool looksLikeHeicOrTiff(const QByteArray& bytes);

std::optional<QByteArray> stripJpeg(const QByteArray& in);
std::optional<QByteArray> stripPng(const QByteArray& in);
std::optional<QByteArray> stripWebp(const QByteArray& in);

// The EXIF orientation (1..8) of a TIFF-structured EXIF block ("II"/"MM"
// header first), or none.
std::optional<quint16> exifOrientation(const QByteArray& tiff);
// A TIFF-structured EXIF block that holds nothing but `orientation`.
QByteArray orientationOnlyExif(quint16 orientation);

}  // namespace tavrune::image_metadata
