#include "shared/widgets/material_icon.h"

#include "shared/theme/theme.h"

#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>
#include <QRawFont>
#include <QRegularExpression>

namespace tavrune {

namespace {

const char* const kIconFontPath = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
const char* const kIconCssPath = "/usr/share/fonts-material-design-icons-iconfont/css/material-design-icons.css";
const char* const kIconFamily = "Material Icons";

struct IconFontTable {
  QString family;
  QHash<QString, char32_t> codes;
};

const IconFontTable& iconFontTable() {
  static const IconFontTable table = [] {
    IconFontTable t;
    if (QFile::exists(QString::fromLatin1(kIconFontPath))) {
      t.family = iconFontFamily(QString::fromLatin1(kIconFontPath), QString::fromLatin1(kIconFamily));
    }
    QFile css(QString::fromLatin1(kIconCssPath));
    if (css.open(QIODevice::ReadOnly)) {
      const QString text = QString::fromUtf8(css.readAll());
      static const QRegularExpression rule(
          QStringLiteral(R"re(\.material-icons\.([a-z0-9_]+):before\s*\{\s*content:\s*"\\([0-9a-fA-F]+)")re"));
      for (auto it = rule.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        t.codes.insert(m.captured(1), static_cast<char32_t>(m.captured(2).toUInt(nullptr, 16)));
      }
    }
    return t;
  }();
  return table;
}

// The icon font at `pixelSize` as a raw font: each size is made from the
// face already open, where a font of the family has fontconfig match it
// against every installed face first, milliseconds per size on a desktop
// with a few thousand faces (the first icon of a size would stall a frame).
QRawFont iconFace(int pixelSize) {
  // Read from the file's pages, which the system shares with every other
  // reader of the font, rather than from a copy on the heap.
  static QFile file(QString::fromLatin1(kIconFontPath));
  static const QRawFont face = [] {
    if (!file.open(QIODevice::ReadOnly)) return QRawFont();
    const uchar* pages = file.map(0, file.size());
    if (!pages) return QRawFont(file.readAll(), 24);
    return QRawFont(QByteArray::fromRawData(reinterpret_cast<const char*>(pages), file.size()), 24);
  }();
  static QHash<int, QRawFont> sizes;
  if (!face.isValid()) return {};
  auto it = sizes.find(pixelSize);
  if (it == sizes.end()) {
    QRawFont sized = face;
    sized.setPixelSize(pixelSize);
    it = sizes.insert(pixelSize, sized);
  }
  return *it;
}

}  // namespace

QString iconFontFamily(const QString& path, const QString& family) {
  // Registering a face the system already lists would make the toolkit drop
  // every face it has loaded, and look each up again (a millisecond apiece
  // with a few thousand faces installed) at the first icon drawn.
  if (QFontDatabase::hasFamily(family)) return family;
  const int id = QFontDatabase::addApplicationFont(path);
  if (id < 0) return {};
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  return families.isEmpty() ? QString() : families.first();
}

QString MaterialIcons::family() { return iconFontTable().family; }
char32_t MaterialIcons::codePoint(const QString& name) { return iconFontTable().codes.value(name, 0); }
bool MaterialIcons::available() { return !family().isEmpty() && !iconFontTable().codes.isEmpty(); }

// Icons are asked for again on every rebuild of a bar, menu or row (a hover
// bar per hovered message), so each (glyph, size, colour, density) is drawn
// once and the callers share its pixels.
QPixmap materialPixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio) {
  const QColor ink = color.isValid() ? color : currentTheme().onSurface;
  const QString key = QStringLiteral("material:%1:%2:%3:%4")
                          .arg(name)
                          .arg(size)
                          .arg(ink.rgba(), 8, 16, QLatin1Char('0'))
                          .arg(devicePixelRatio);
  QPixmap pixmap;
  if (QPixmapCache::find(key, &pixmap)) return pixmap;
  pixmap = QPixmap(QSize(size, size) * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  if (const char32_t code = MaterialIcons::codePoint(name); code != 0) {
    QPainter p(&pixmap);
    drawMaterialGlyph(p, QRectF(0, 0, size, size), code, size, ink);
  }
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}

void drawMaterialGlyph(QPainter& painter, const QRectF& box, char32_t code, int pixelSize, const QColor& color) {
  if (code == 0) return;
  const QRawFont font = iconFace(pixelSize);
  if (!font.isValid()) return;
  const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&code, 1));
  if (glyphs.isEmpty() || glyphs.first() == 0) return;
  const qreal advance = font.advancesForGlyphIndexes(glyphs).first().x();
  // Where a centred line of the glyph lies: its advance across, its ascent
  // and descent down.
  const QPointF baseline(box.x() + (box.width() - advance) / 2,
                         box.y() + (box.height() - (font.ascent() + font.descent())) / 2 + font.ascent());
  QGlyphRun run;
  run.setRawFont(font);
  run.setGlyphIndexes({glyphs.first()});
  run.setPositions({QPointF(0, 0)});
  painter.save();
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setPen(color);
  painter.drawGlyphRun(baseline, run);
  painter.restore();
}

QIcon materialIcon(const QString& name, const QColor& color, int size) {
  return QIcon(materialPixmap(name, size, color));
}

QLabel* materialIconLabel(const QString& name, int size, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setFixedSize(size, size);
  label->setPixmap(materialPixmap(name, size, color));
  return label;
}

}  // namespace tavrune
