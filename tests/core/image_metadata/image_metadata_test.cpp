/*
 * Builds JPEG, PNG, WebP and other files out of small byte fixtures and checks what
 * stripImageMetadata makes of them. A successful case compares the whole output with the same
 * pieces minus those that must go, so a lost, moved or altered byte fails as surely as leftover
 * metadata. The other cases fix the three remaining answers: Unreadable for a damaged file of a
 * known format, Unsupported for HEIC and TIFF, and NotAnImage for bytes that go out unchanged.
 * Unreadable and Unsupported results must not be sendable, while NotAnImage must be.
 */
#include "core/image_metadata/image_metadata.h"

#include "core/image_metadata/image_metadata_formats.h"
#include "image_fixtures.h"

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing::fixtures;

namespace {

using Status = StrippedImage::Status;

// The stripped bytes; fails the test when the file was not stripped.
QByteArray stripped(const QByteArray& in) {
  // EXPECT is used because ASSERT returns without a value and so can't stand in a function that
  // returns bytes. After a wrong status the caller's own comparison still runs and shows what came
  // out.
  const StrippedImage out = stripImageMetadata(in);
  EXPECT_EQ(out.status, Status::Stripped);
  return out.bytes;
}

// Searches the raw output instead of parsing it, so a leftover is found wherever it ended up, even
// outside a valid segment or chunk.
void expectNoLocationOrAuthor(const QByteArray& out) {
  EXPECT_FALSE(out.contains("Exif"));
  EXPECT_FALSE(out.contains("GPSLatitude"));
  EXPECT_FALSE(out.contains("Ankara"));
  EXPECT_FALSE(out.contains("alice"));
}

}  // namespace

// ---- JPEG --------------------------------------------------------------------

TEST(ImageMetadataJpeg, DropsExifXmpIptcAndCommentKeepsTheRestByteForByte) {
  // Lists the surviving segments in the order they have in the input, so the comparison below also
  // fails if stripping reorders them.
  const QByteArray kept = jfif() + icc() + dqt() + sof0() + dht() + adobe();
  const QByteArray input =
      soi() + jfif() + exifWithGps() + icc() + comment() + xmp() + dqt() + iptc() + sof0() + dht() + adobe() + scanAndEnd();

  const QByteArray out = stripped(input);

  EXPECT_EQ(out, soi() + kept + scanAndEnd());
  expectNoLocationOrAuthor(out);
}

TEST(ImageMetadataJpeg, MarkersWithoutLengthAreCopiedAndParsingContinues) {
  // FF 01 stands alone, without a length. The two bytes after it are the next marker and start
  // with FF; taken for a length they would mean at least 0xFF00 = 65280 bytes, and the parser
  // would skip the EXIF segment instead of removing it.
  const QByteArray input = soi() + QByteArray("\xFF\x01", 2) + exifWithGps() + dqt() + scanAndEnd();
  EXPECT_EQ(stripped(input), soi() + QByteArray("\xFF\x01", 2) + dqt() + scanAndEnd());
}

TEST(ImageMetadataJpeg, FillBytesBeforeAMarkerDoNotStopTheParser) {
  // JPEG allows any number of FF bytes ahead of a marker, so the run has to be skipped until a
  // byte other than FF gives the marker code. Both runs here stand before a dropped segment and go
  // with it; fill before a kept segment isn't covered.
  const QByteArray fill("\xFF\xFF\xFF", 3);
  const QByteArray input = soi() + jfif() + fill + exifWithGps() + fill + comment() + dqt() + sof0() + scanAndEnd();
  const QByteArray out = stripped(input);
  EXPECT_EQ(out, soi() + jfif() + dqt() + sof0() + scanAndEnd());
  expectNoLocationOrAuthor(out);
}

TEST(ImageMetadataJpeg, MetadataBetweenScansIsRemovedToo) {
  // A progressive file: tables and a second scan follow the first scan.
  const QByteArray scan1 = segment(0xDA, QByteArray("\x01\x01\x00\x00\x05\x00", 6)) + QByteArray("\x11\xFF\x00\x22", 4);
  // The first scan carries coefficients 0 to 5 and this one 6 to 0x3F = 63. The data of scan1
  // contains FF 00, a stuffed data byte and not a marker, so the parser has to read past it and
  // find the next real marker after 0x22. The explicit lengths keep the zero bytes from ending the
  // literals.
  const QByteArray scan2 = segment(0xDA, QByteArray("\x01\x01\x00\x06\x3F\x00", 6)) + QByteArray("\x33\x44", 2);
  const QByteArray input = soi() + dqt() + sof0() + dht() + scan1 + dht() + exifWithGps() + comment() + xmp() +
                           iptc() + scan2 + eoi();
  const QByteArray out = stripped(input);
  EXPECT_EQ(out, soi() + dqt() + sof0() + dht() + scan1 + dht() + scan2 + eoi());
  expectNoLocationOrAuthor(out);
}

TEST(ImageMetadataJpeg, NothingAfterTheEndOfTheImageLeaves) {
  // Phones append a second picture (a preview, a depth map) with its own EXIF.
  const QByteArray first = soi() + dqt() + sof0() + dht() + scanAndEnd();
  const QByteArray second = soi() + exifWithGps() + dqt() + sof0() + dht() + scanAndEnd();
  // The cut is made at the first end-of-image marker, whatever follows: a complete second JPEG and
  // plain text are dropped alike.
  EXPECT_EQ(stripped(first + second), first);
  EXPECT_EQ(stripped(first + "trailer with alice's name"), first);
}

TEST(ImageMetadataJpeg, KeepsOnlyTheOrientationOfTheExifBlock) {
  // Both byte orders must give the same output, because the expected block is built from the
  // number 6 alone. The orientation is thus read and written anew, not copied along with the
  // source block.
  for (const bool bigEndian : {true, false}) {
    SCOPED_TRACE(bigEndian);
    const QByteArray input = soi() + exifApp1(exifOrientationBlock(6, bigEndian)) + dqt() + sof0() + scanAndEnd();
    const QByteArray out = stripped(input);
    const QByteArray orientationOnly = exifApp1(image_metadata::orientationOnlyExif(6));
    EXPECT_EQ(out, soi() + orientationOnly + dqt() + sof0() + scanAndEnd());
    EXPECT_FALSE(out.contains("Cam"));
    // Reads the rebuilt block back with the project's own reader, so the writer and the reader
    // can't drift apart unnoticed.
    EXPECT_EQ(image_metadata::exifOrientation(image_metadata::orientationOnlyExif(6)), 6);
  }
  // An upright picture needs no EXIF at all.
  const QByteArray upright = soi() + exifApp1(exifOrientationBlock(1, true)) + dqt() + scanAndEnd();
  EXPECT_EQ(stripped(upright), soi() + dqt() + scanAndEnd());
}

TEST(ImageMetadataJpeg, AFileThatDoesNotParseIsRefusedNotSentAsItCame) {
  struct Case {
    const char* name;
    QByteArray tail;  // after SOI and one APP1 that must go
  };
  const QByteArray tables = dqt() + sof0();
  // A segment length counts its own two bytes, so 1 is impossible. 0x0050 claims 80 bytes where
  // only "short" follows, and FF DB 00 stops after one of two length bytes. The tails with EXIF
  // behind the damage show that the parser must not give up and copy the rest.
  const Case cases[] = {
      {"length below 2", QByteArray("\xFF\xE1\x00\x01", 4) + "rest" + exifWithGps()},
      {"segment past the end", QByteArray("\xFF\xE1\x00\x50", 4) + "short"},
      {"no marker", QByteArray("\x00\x11\x22\x33", 4) + exifWithGps()},
      {"no end of image", tables + segment(0xDA, QByteArray("\x01\x01\x00\x00\x3F\x00", 6)) + "\x12\x34"},
      {"ends after the tables", tables},
      {"ends inside a length", QByteArray("\xFF\xDB\x00", 3)},
      {"second start of image", QByteArray("\xFF\xD8", 2) + exifWithGps()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each input starts with a valid EXIF segment, so the parser has already made progress when it
    // meets the damage. That partial result must not come out either.
    const StrippedImage out = stripImageMetadata(soi() + exifWithGps() + c.tail);
    EXPECT_EQ(out.status, Status::Unreadable);
    // Empty bytes mean that a caller who overlooks the status still has nothing to send.
    EXPECT_TRUE(out.bytes.isEmpty());
    EXPECT_FALSE(out.sendable());
  }
}

// ---- PNG ---------------------------------------------------------------------

TEST(ImageMetadataPng, DropsTextChunksAndExifAndEverythingAfterIend) {
  const QByteArray input = pngSignature() + ihdr() + chunk("tEXt", "Author\0alice") + chunk("eXIf", exifWithGps()) +
                           idat() + chunk("zTXt", QByteArray("Comment\0\0x\x9c", 11)) +
                           chunk("iTXt", "XML:com.adobe.xmp\0\0\0\0\0<gps/>") + chunk("pHYs", QByteArray(9, '\x01')) +
                           iend() + "trailing appended data with a location";
  // The pHYs chunk stays though it sits among the dropped ones, so chunks are judged by type and
  // not by position. The output ends with IEND itself.
  EXPECT_EQ(stripped(input), pngSignature() + ihdr() + idat() + chunk("pHYs", QByteArray(9, '\x01')) + iend());
}

TEST(ImageMetadataPng, AChunkWithABadLengthRefusesTheFile) {
  // Past such a chunk the old reading kept every later text chunk as it was.
  const QByteArray later = chunk("tEXt", "GPS\0 41.0N") + idat() + iend();
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  // A chunk takes 12 bytes besides its data, so 0xFFFFFFF8 + 12 wraps to 4 in 32 bits and would
  // look like a tiny chunk. With length 3, "abc" is the data and "defg" the checksum; the next
  // length then starts at "h" and reads as 0x68000000, far past the end.
  const Case cases[] = {
      {"runs past the end", pngSignature() + ihdr() + be32(100) + QByteArray("IDAT", 4) + "only a few bytes" + later},
      {"beyond the format's cap", pngSignature() + be32(0xFFFFFFF8) + QByteArray("tEXt", 4) + "x" + later},
      {"length lands off a chunk", pngSignature() + ihdr() + be32(3) + QByteArray("IDAT", 4) + "abcdefgh" + later},
      {"no IEND", pngSignature() + ihdr() + idat()},
      {"short tail", pngSignature() + ihdr() + QByteArray("\x00\x00\x01", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(stripImageMetadata(c.bytes).status, Status::Unreadable);
  }
}

// ---- WebP --------------------------------------------------------------------

TEST(ImageMetadataWebp, DropsExifAndXmpChunksAndClearsTheirFlags) {
  const QByteArray image = webpChunk("VP8L", QByteArray("\x2F\x00\x00\x00\x10\x07\x10\x11", 8));
  const QByteArray icc = webpChunk("ICCP", QByteArray(20, 'p'));
  // The VP8X flags are 0x08 for EXIF, 0x04 for XMP and 0x20 for the ICC profile. The input has
  // 0x2C and only 0x20 may remain, since a flag must not announce a chunk that is gone. The mid(4)
  // cuts the JPEG marker and length off the fixture.
  const QByteArray input = webpFile(vp8x(0x08 | 0x04 | 0x20, 1, 1) + icc + image +
                                    webpChunk("EXIF", exifWithGps().mid(4)) +
                                    webpChunk("XMP ", "<x:xmpmeta>alice in Ankara</x:xmpmeta>")) +
                           "appended after the container";
  const QByteArray out = stripped(input);
  // The expected file is wrapped anew, so the size in its RIFF header has to match the shorter
  // content.
  EXPECT_EQ(out, webpFile(vp8x(0x20, 1, 1) + icc + image));
  expectNoLocationOrAuthor(out);
}

TEST(ImageMetadataWebp, KeepsOnlyTheOrientation) {
  const QByteArray image = webpChunk("VP8L", QByteArray("\x2F\x00\x00\x00\x10\x07\x10\x11", 8));
  // Here the 0x08 flag has to stay set, because a reduced EXIF chunk with orientation 8 is still
  // in the file.
  const QByteArray input = webpFile(vp8x(0x08, 1, 1) + image + webpChunk("EXIF", exifOrientationBlock(8, false)));
  EXPECT_EQ(stripped(input), webpFile(vp8x(0x08, 1, 1) + image +
                                      webpChunk("EXIF", image_metadata::orientationOnlyExif(8))));
}

TEST(ImageMetadataWebp, AContainerThatDoesNotParseIsRefused) {
  const QByteArray image = webpChunk("VP8L", QByteArray(8, '\x2F'));
  // Three sizes that lie: the container claims 400 bytes but holds one small chunk, the EXIF chunk
  // claims 90 and has 3, and the VP8X chunk has 2 bytes where the format needs 10.
  const QByteArray longer = "RIFF" + le32(400) + "WEBP" + image;
  const QByteArray cutChunk = webpFile(QByteArray("EXIF", 4) + le32(90) + "GPS");
  const QByteArray shortHeader = webpFile(webpChunk("VP8X", "ab") + image);
  for (const QByteArray& bad : {longer, cutChunk, shortHeader}) {
    EXPECT_EQ(stripImageMetadata(bad).status, Status::Unreadable);
  }
}

// ---- other formats -----------------------------------------------------------

TEST(ImageMetadata, HeicAndTiffAreRefusedWithTheirOwnStatus) {
  // The box size 24 covers size, "ftyp", major brand, minor version and two compatible brands: 4 +
  // 4 + 4 + 4 + 8.
  const QByteArray heic = be32(24) + "ftypheic" + be32(0) + "mif1heic" + QByteArray(40, 'm');
  const QByteArray heifCompatible = be32(24) + "ftypmsf1" + be32(0) + "isomhevc";
  const QByteArray tiffLittle = QByteArray("II*\0", 4) + be32(8) + exifWithGps();
  // TIFF starts with its byte order, II or MM, and then the number 42 ('*') in that order, so both
  // signatures need a check.
  const QByteArray tiffBig = QByteArray("MM\0*", 4) + be32(8);
  for (const QByteArray& b : {heic, heifCompatible, tiffLittle, tiffBig}) {
    const StrippedImage out = stripImageMetadata(b);
    EXPECT_EQ(out.status, Status::Unsupported);
    EXPECT_FALSE(out.sendable());
  }
  // Other ISO media files (a video) are not pictures with EXIF.
  const QByteArray mp4 = be32(20) + "ftypisom" + be32(0) + "mp41";
  // The container is the same as for HEIC; only the brands tell the two apart.
  EXPECT_EQ(stripImageMetadata(mp4).status, Status::NotAnImage);
}

TEST(ImageMetadata, OtherFilesGoAsTheyCame) {
  const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
  const QByteArray mp3 = QByteArray("ID3\x03\x00\x00\x00\x00\x00\x0aTIT2", 14);
  const QByteArray shortPng = pngSignature();  // 8 bytes: needs 9
  const QByteArray threeJpegBytes("\xFF\xD8\xFF", 3);
  // A bare signature or an empty array counts as no image at all, not as a damaged one, so it
  // keeps its bytes and stays sendable.
  for (const QByteArray& b : {gif, mp3, shortPng, threeJpegBytes, QByteArray()}) {
    const StrippedImage out = stripImageMetadata(b);
    EXPECT_EQ(out.status, Status::NotAnImage);
    EXPECT_EQ(out.bytes, b);
    EXPECT_TRUE(out.sendable());
  }
}
