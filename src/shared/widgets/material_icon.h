#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QLabel;
class QPainter;
class QRectF;
class QWidget;

namespace tavrune {

// Icons of the system's icon font, by glyph name ("person", "add",
// "refresh", ...), tinted with the given colour or the theme's text colour.
// Names come from the font's style sheet; an unknown name, or a machine
// without the font, gives an empty picture rather than a wrong glyph.
class MaterialIcons {
 public:
  // The font family, loaded on first use; empty when the font is missing.
  static QString family();
  // The code point of a glyph name, 0 when unknown.
  static char32_t codePoint(const QString& name);
  static bool available();
};

// The family of the face in the file at `path`, which the system may list as
// `family` already; "" when the file holds no face.
QString iconFontFamily(const QString& path, const QString& family);

QPixmap materialPixmap(const QString& name, int size, const QColor& color = {}, qreal devicePixelRatio = 2.0);
// Draws the glyph of `code` at `pixelSize`, centred in `box`.
void drawMaterialGlyph(QPainter& painter, const QRectF& box, char32_t code, int pixelSize, const QColor& color);
QIcon materialIcon(const QString& name, const QColor& color = {}, int size = 24);
// A fixed-size label showing the glyph.
QLabel* materialIconLabel(const QString& name, int size, const QColor& color = {}, QWidget* parent = nullptr);

}  // namespace tavrune
