#include "shared/widgets/line_icons.h"

#include "shared/widgets/material_icon.h"

#include <QIconEngine>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace tavrune {

namespace {

// The icon font's glyph for each of the kit's icons.
QString glyphName(Glyph glyph) {
  switch (glyph) {
    case Glyph::bellRing: return QStringLiteral("notifications_active");
    case Glyph::bellOff: return QStringLiteral("notifications_off");
    case Glyph::atSign: return QStringLiteral("alternate_email");
    case Glyph::check: return QStringLiteral("check");
    case Glyph::campaign: return QStringLiteral("campaign");
    case Glyph::snooze: return QStringLiteral("snooze");
    case Glyph::block: return QStringLiteral("block");
    case Glyph::eyeOff: return QStringLiteral("visibility_off");
    case Glyph::zoomIn: return QStringLiteral("zoom_in");
    case Glyph::zoomOut: return QStringLiteral("zoom_out");
    case Glyph::rotateRight: return QStringLiteral("rotate_right");
    case Glyph::clickTarget: return QStringLiteral("ads_click");
    case Glyph::verified: return QStringLiteral("verified");
    case Glyph::code: return QStringLiteral("code");
    case Glyph::sportsController: return QStringLiteral("sports_esports");
    case Glyph::smartDisplay: return QStringLiteral("smart_display");
    case Glyph::gamePad: return QStringLiteral("gamepad");
    case Glyph::musicNote: return QStringLiteral("music_note");
    case Glyph::camera: return QStringLiteral("photo_camera");
    case Glyph::forum: return QStringLiteral("forum");
    case Glyph::globe: return QStringLiteral("public");
    case Glyph::link: return QStringLiteral("link");
  }
  return {};
}

}  // namespace

void paintGlyph(QPainter& painter, const QRectF& box, Glyph glyph, const QColor& color) {
  drawMaterialGlyph(painter, box, MaterialIcons::codePoint(glyphName(glyph)),
                    std::max(1, static_cast<int>(std::min(box.width(), box.height()))), color);
}

QPixmap glyphPixmap(Glyph glyph, int size, const QColor& color, qreal devicePixelRatio) {
  return materialPixmap(glyphName(glyph), size, color, devicePixelRatio);
}

QLabel* glyphLabel(Glyph glyph, int size, const QColor& color, QWidget* parent) {
  return materialIconLabel(glyphName(glyph), size, color, parent);
}

namespace {

// White; views that show state tint the icon (tintedIcon).
class LineIconEngine : public QIconEngine {
 public:
  explicit LineIconEngine(Glyph glyph) : glyph_(glyph) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
    paintGlyph(*painter, QRectF(rect), glyph_, Qt::white);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
    return glyphPixmap(glyph_, std::min(size.width(), size.height()), Qt::white, 1.0);
  }
  QIconEngine* clone() const override { return new LineIconEngine(glyph_); }

 private:
  Glyph glyph_;
};

}  // namespace

QIcon lineIcon(Glyph glyph) { return QIcon(new LineIconEngine(glyph)); }

}  // namespace tavrune
