/*
 * Supplies the application icon through an icon engine that draws the mark afresh for each
 * requested size, with direct painting and pixmap requests sharing one paint routine.
 */
#include "shared/widgets/branding/app_icon.h"

#include "core/app_kernel/app_settings.h"
#include "shared/widgets/branding/tavrune_mark.h"

#include <QIconEngine>
#include <QPainter>

namespace tavrune {

namespace {

// Painted on demand, so the icon costs nothing until the desktop asks for it.
class MarkIconEngine final : public QIconEngine {
 public:
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
    painter->save();
    // The mark is given only a size, so the painter's origin carries the position.
    painter->translate(rect.topLeft());
    paintTavruneMark(*painter, rect.size(), QColor::fromRgba(kDefaultAccent));
    painter->restore();
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pixmap(size);
    // A new pixmap's contents are undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
  }
  QIconEngine* clone() const override { return new MarkIconEngine(); }
  QString key() const override { return QStringLiteral("tavrune-mark"); }
};

}  // namespace

// QIcon takes ownership of the engine.
QIcon tavruneAppIcon() { return QIcon(new MarkIconEngine()); }

}  // namespace tavrune
