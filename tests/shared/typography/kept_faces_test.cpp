#include "shared/typography/kept_faces.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace tavrune {
namespace {

QFont sized(int px, bool bold) {
  QFont font;
  font.setPixelSize(px);
  font.setBold(bold);
  return font;
}

// Each font is loaded once, however often a style asks, and one per turn of
// the event loop: a list opening with a score of styles keeps its input.
TEST(KeptFacesTest, EachFontIsLoadedOnceAndOnePerTurn) {
  const int before = keptFaceCount();
  keepFacesLoaded({sized(31, false), sized(31, true), sized(31, false), sized(33, true)});
  keepFacesLoaded({sized(31, true)});
  EXPECT_EQ(keptFaceCount(), before) << "loaded before the event loop turned";
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(keptFaceCount(), before + 1);
  for (int turn = 0; turn < 5; ++turn) QCoreApplication::sendPostedEvents();
  EXPECT_EQ(keptFaceCount(), before + 3);
  keepFacesLoaded({sized(33, true)});
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(keptFaceCount(), before + 3);
}

}  // namespace
}  // namespace tavrune
