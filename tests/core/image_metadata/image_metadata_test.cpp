#include "core/image_metadata/image_metadata.h"

#include "image_fixtures.h"

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing::fixtures;

TEST(ImageMetadataJpeg, DropsExifXmpIptcAndCommentKeepsTheRestByteForByte) {
  const QByteArray kept = jfif() + icc() + dqt() + sof0() + dht() + adobe();
  const QByteArray input =
      soi() + jfif() + exifWithGps() + icc() + comment() + xmp() + dqt() + iptc() + sof0() + dht() + adobe() + scanAndEnd();

  const QByteArray out = stripImageMetadata(input);

  EXPECT_EQ(out, soi() + kept + scanAndEnd());
  EXPECT_TRUE(out.endsWith(scanAndEnd()));  // scan data unchanged, FF E1 inside it included
  EXPECT_FALSE(out.contains("Exif"));
  EXPECT_FALSE(out.contains("GPSLatitude"));
  EXPECT_FALSE(out.contains("Ankara"));
  EXPECT_FALSE(out.contains("alice"));
}

TEST(ImageMetadataJpeg, MarkersWithoutLengthAreCopiedAndParsingContinues) {
  const QByteArray input = soi() + QByteArray("\xFF\x01", 2) + exifWithGps() + dqt() + scanAndEnd();
  EXPECT_EQ(stripImageMetadata(input), soi() + QByteArray("\xFF\x01", 2) + dqt() + scanAndEnd());
}

TEST(ImageMetadataJpeg, StopsAtWhatItCannotParseAndKeepsTheRemainder) {
  struct Case {
    const char* name;
    QByteArray tail;  // after SOI and one APP1 that must go
  };
  const QByteArray bad = QByteArray("\xFF\xE1\x00\x01", 4) + "rest";         // length below 2
  const QByteArray cut = QByteArray("\xFF\xE1\x00\x50", 4) + "short";        // runs past the end
  const QByteArray noMarker = QByteArray("\x00\x11\x22\x33", 4);              // not FF
  for (const Case& c : {Case{"length<2", bad}, Case{"past end", cut}, Case{"no marker", noMarker}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(stripImageMetadata(soi() + exifWithGps() + c.tail), soi() + c.tail);
  }
}

TEST(ImageMetadataJpeg, ShortFilesAreKept) {
  // Four bytes starting FF D8 count as a JPEG; the loop needs four more.
  const QByteArray tiny("\xFF\xD8\xFF\xD9", 4);
  EXPECT_EQ(stripImageMetadata(tiny), tiny);
  const QByteArray three("\xFF\xD8\xFF", 3);
  EXPECT_EQ(stripImageMetadata(three), three);
}

TEST(ImageMetadataPng, DropsTextChunksAndExifAndEverythingAfterIend) {
  const QByteArray input = pngSignature() + ihdr() + chunk("tEXt", "Author\0alice") + chunk("eXIf", exifWithGps()) +
                           idat() + chunk("zTXt", QByteArray("Comment\0\0x\x9c", 11)) +
                           chunk("iTXt", "XML:com.adobe.xmp\0\0\0\0\0<gps/>") + chunk("pHYs", QByteArray(9, '\x01')) +
                           iend() + "trailing appended data with a location";

  const QByteArray out = stripImageMetadata(input);

  EXPECT_EQ(out, pngSignature() + ihdr() + idat() + chunk("pHYs", QByteArray(9, '\x01')) + iend());
}

TEST(ImageMetadataPng, KeepsACutShortLastChunkAndAShortTail) {
  const QByteArray cut = be32(100) + QByteArray("IDAT", 4) + "only a few bytes";
  EXPECT_EQ(stripImageMetadata(pngSignature() + ihdr() + chunk("tEXt", "k\0v") + cut),
            pngSignature() + ihdr() + cut);
  const QByteArray tail("\x00\x00\x01", 3);
  EXPECT_EQ(stripImageMetadata(pngSignature() + ihdr() + tail), pngSignature() + ihdr() + tail);
}

TEST(ImageMetadataPng, HugeChunkLengthDoesNotWrapAround) {
  const QByteArray hostile = be32(0xFFFFFFF8) + QByteArray("tEXt", 4) + "x";
  const QByteArray input = pngSignature() + hostile;
  EXPECT_EQ(stripImageMetadata(input), input);
}

TEST(ImageMetadata, OtherFilesAreUnchanged) {
  const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
  const QByteArray mp3 = QByteArray("ID3\x03\x00\x00\x00\x00\x00\x0aTIT2", 14);
  const QByteArray shortPng = pngSignature();  // 8 bytes: needs 9
  for (const QByteArray& b : {gif, mp3, shortPng, QByteArray()}) EXPECT_EQ(stripImageMetadata(b), b);
}
