#include "shared/widgets/line_icons.h"
#include "shared/widgets/material_icon.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

bool hasInk(const QPixmap& pixmap) {
  const QImage image = pixmap.toImage();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) > 0) return true;
    }
  }
  return false;
}

}  // namespace

// Every icon of the kit is a glyph of the icon font; a name the font does not
// have would draw nothing where a button's only label is its icon.
TEST(LineIcons, EveryIconDrawsAGlyphOfTheIconFont) {
  if (!MaterialIcons::available()) GTEST_SKIP() << "the icon font is not installed";
  for (int g = static_cast<int>(Glyph::bellRing); g <= static_cast<int>(Glyph::link); ++g) {
    EXPECT_TRUE(hasInk(glyphPixmap(static_cast<Glyph>(g), 24, Qt::black))) << "glyph " << g;
    EXPECT_TRUE(hasInk(lineIcon(static_cast<Glyph>(g)).pixmap(20, 20))) << "icon " << g;
  }
}

namespace {

QRgb inkOf(const QPixmap& pixmap) {
  const QImage image = pixmap.toImage();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) == 255) return image.pixel(x, y) & 0xFFFFFF;
    }
  }
  return 0;
}

}  // namespace

// An icon asked for again is the one drawn before (its pixels shared), and
// anything that changes what it looks like gives a picture of its own.
TEST(MaterialIcon, EachLookIsDrawnOnceAndSharedAndEachDifferenceDrawsItsOwn) {
  if (!MaterialIcons::available()) GTEST_SKIP() << "the icon font is not installed";
  struct Look {
    const char* what;
    QString name;
    int size;
    QColor color;
    qreal dpr;
  };
  const Look first{"the first", QStringLiteral("reply"), 20, QColor(0x20, 0x40, 0xF0), 2.0};
  const QPixmap drawn = materialPixmap(first.name, first.size, first.color, first.dpr);
  EXPECT_EQ(materialPixmap(first.name, first.size, first.color, first.dpr).cacheKey(), drawn.cacheKey());
  const Look others[] = {
      {"another glyph", QStringLiteral("edit"), 20, first.color, 2.0},
      {"another size", first.name, 24, first.color, 2.0},
      {"another colour", first.name, 20, QColor(0xF0, 0x20, 0x20), 2.0},
      {"another density", first.name, 20, first.color, 1.0},
  };
  for (const Look& look : others) {
    const QPixmap other = materialPixmap(look.name, look.size, look.color, look.dpr);
    EXPECT_NE(other.cacheKey(), drawn.cacheKey()) << look.what;
    EXPECT_EQ(other.size(), QSize(look.size, look.size) * look.dpr) << look.what;
    EXPECT_EQ(other.devicePixelRatio(), look.dpr) << look.what;
    EXPECT_EQ(inkOf(other), look.color.rgb() & 0xFFFFFF) << look.what;
  }
}

// A caller that draws over its icon (a badge, a tint) changes its own copy,
// never the one the next caller gets.
TEST(MaterialIcon, DrawingOverAnIconLeavesTheSharedOneAlone) {
  if (!MaterialIcons::available()) GTEST_SKIP() << "the icon font is not installed";
  const QColor blue(0x20, 0x40, 0xF0);
  QPixmap mine = materialPixmap(QStringLiteral("person"), 16, blue, 1.0);
  mine.fill(Qt::red);
  const QPixmap next = materialPixmap(QStringLiteral("person"), 16, blue, 1.0);
  EXPECT_EQ(inkOf(next), blue.rgb() & 0xFFFFFF);
  EXPECT_EQ(qAlpha(next.toImage().pixel(0, 0)), 0);
}

namespace {

// The glyph as the toolkit's own text drawing sets it: the family at the
// size, centred in the box.
QImage drawnAsText(char32_t code, int size, qreal dpr) {
  QImage image(QSize(size, size) * dpr, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  QFont font(MaterialIcons::family());
  font.setPixelSize(size);
  font.setStyleStrategy(QFont::NoFontMerging);
  QPainter p(&image);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::fromUcs4(&code, 1));
  return image;
}

}  // namespace

// Icons are drawn from the open face at each size instead of through a font
// of the family: they must land where, and look as, the text drawing put them.
TEST(MaterialIcon, GlyphsLandWhereTheToolkitsTextDrawingSetsThem) {
  if (!MaterialIcons::available()) GTEST_SKIP() << "the icon font is not installed";
  for (const char* name : {"person", "arrow_downward", "add_reaction", "close", "graphic_eq"}) {
    for (const int size : {14, 18, 20, 24, 33}) {
      for (const qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(std::string(name) + " at " + std::to_string(size) + " x" + std::to_string(dpr));
        const char32_t code = MaterialIcons::codePoint(QString::fromLatin1(name));
        ASSERT_NE(code, 0u);
        const QImage reference = drawnAsText(code, size, dpr);
        const QImage drawn = materialPixmap(QString::fromLatin1(name), size, Qt::black, dpr).toImage();
        ASSERT_EQ(drawn.size(), reference.size());
        int inked = 0;
        int apart = 0;
        for (int y = 0; y < drawn.height(); ++y) {
          for (int x = 0; x < drawn.width(); ++x) {
            const int a = qAlpha(drawn.pixel(x, y));
            const int b = qAlpha(reference.pixel(x, y));
            if (b > 0) ++inked;
            if (std::abs(a - b) > 40) ++apart;
          }
        }
        EXPECT_GT(inked, size) << "the reference drew nothing";
        EXPECT_LE(apart, inked / 50) << apart << " of " << inked << " inked pixels apart";
      }
    }
  }
}

// The icon face is one the system lists: finding its family must not register
// it again, which would make the toolkit drop every face already loaded and
// look each up again at the first icon drawn.
TEST(MaterialIcon, FindingTheInstalledIconFaceKeepsTheLoadedFaces) {
  const QString path = QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
  ASSERT_TRUE(QFontDatabase::hasFamily(QStringLiteral("Material Icons"))) << "scripts/setup installs the icon font";
  QSignalSpy changed(qApp, &QGuiApplication::fontDatabaseChanged);
  EXPECT_EQ(iconFontFamily(path, QStringLiteral("Material Icons")), QStringLiteral("Material Icons"));
  EXPECT_EQ(changed.count(), 0);
  // A face the system does not list under that name is registered from its file.
  EXPECT_EQ(iconFontFamily(path, QStringLiteral("No Face Of This Name")), QStringLiteral("Material Icons"));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(iconFontFamily(QStringLiteral("/nonexistent/face.ttf"), QStringLiteral("No Face Of This Name")), QString());
}
