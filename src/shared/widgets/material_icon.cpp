#include "shared/widgets/material_icon.h"

#include "shared/theme/theme.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>
#include <QRegularExpression>

namespace tavrune {

namespace {

const char* const kIconFontPath = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
const char* const kIconCssPath = "/usr/share/fonts-material-design-icons-iconfont/css/material-design-icons.css";

struct IconFontTable {
  QString family;
  QHash<QString, char32_t> codes;
};

const IconFontTable& iconFontTable() {
  static const IconFontTable table = [] {
    IconFontTable t;
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kIconFontPath));
    if (id >= 0) {
      const QStringList families = QFontDatabase::applicationFontFamilies(id);
      if (!families.isEmpty()) t.family = families.first();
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

}  // namespace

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
  const char32_t code = MaterialIcons::codePoint(name);
  if (code != 0 && !MaterialIcons::family().isEmpty()) {
    QFont font(MaterialIcons::family());
    font.setPixelSize(size);
    font.setStyleStrategy(QFont::NoFontMerging);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::fromUcs4(&code, 1));
  }
  QPixmapCache::insert(key, pixmap);
  return pixmap;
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
