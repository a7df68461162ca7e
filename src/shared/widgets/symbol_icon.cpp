/*
 * Provides icons drawn from text, and a way to recolour any icon. The engine paints its symbol in
 * white on transparency, so the tinting step can replace the colour and keep the glyph's shape.
 */
#include "shared/widgets/symbol_icon.h"

#include <QIconEngine>
#include <QPainter>

namespace tavrune {

namespace {

class SymbolEngine : public QIconEngine {
 public:
  explicit SymbolEngine(QString symbol) : symbol_(std::move(symbol)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
    QFont f = painter->font();
    // Font pixel sizes must be above zero, hence the floor of 1 for tiny rects.
    f.setPixelSize(qMax(1, int(rect.height() * 0.9)));
    painter->save();
    painter->setFont(f);
    painter->setPen(Qt::white);
    painter->drawText(rect, Qt::AlignCenter, symbol_);
    painter->restore();
  }
  QIconEngine* clone() const override { return new SymbolEngine(symbol_); }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(&p, QRect(QPoint(0, 0), size), mode, state);
    return pm;
  }

 private:
  QString symbol_;
};

}  // namespace

QIcon symbolIcon(const QString& symbol) { return QIcon(new SymbolEngine(symbol)); }

QPixmap tintedIcon(const QIcon& icon, int size, const QColor& colour, qreal devicePixelRatio) {
  const int px = qRound(size * devicePixelRatio);
  QPixmap pm(px, px);
  pm.fill(Qt::transparent);
  {
    QPainter p(&pm);
    icon.paint(&p, QRect(0, 0, px, px));
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(pm.rect(), colour);
  }
  // Set only after painting, which works in device pixels: size 16 at ratio 1.5 paints 24 by 24,
  // then counts as 16 wide.
  pm.setDevicePixelRatio(devicePixelRatio);
  return pm;
}

}  // namespace tavrune
