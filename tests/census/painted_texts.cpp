#include "census/painted_texts.h"

#include "support/user_click.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolButton>
#include <private/qfontengine_p.h>
#include <private/qtextengine_p.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavrune::census {

namespace {

struct PaintedRun {
  QString text;
  // Where the run lies and the clip it was drawn under, in the widget's
  // device pixels; an empty clip when the painter had none.
  QRectF box;
  QRectF clip;
};

// A paint engine that draws nothing and keeps every text run handed to it.
class TextRunEngine final : public QPaintEngine {
 public:
  TextRunEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  void drawRects(const QRectF*, int) override {}
  void drawRects(const QRect*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawLines(const QLine*, int) override {}
  void drawEllipse(const QRectF&) override {}
  void drawPoints(const QPointF*, int) override {}
  Type type() const override { return QPaintEngine::User; }

  void drawTextItem(const QPointF& at, const QTextItem& item) override {
    QPainter* p = painter();
    const QTransform toDevice = p ? p->combinedTransform() : QTransform();
    // A turned or scaled run (a dial's figure, a rotated stamp) is drawn
    // on purpose where it lies.
    if (!toDevice.isAffine() || toDevice.isRotating()) return;
    std::optional<PaintedRun> run = item.text().isEmpty() ? shapedRun(item) : textRun(at, item);
    if (!run || run->text.trimmed().isEmpty()) return;
    run->box = toDevice.mapRect(run->box);
    if (p && p->hasClipping()) run->clip = toDevice.mapRect(p->clipBoundingRect());
    runs.append(*run);
  }

  QList<PaintedRun> runs;

 private:
  static std::optional<PaintedRun> textRun(const QPointF& at, const QTextItem& item) {
    return PaintedRun{item.text(), QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent()), {}};
  }

  // Glyphs shaped once and drawn as a run (rows keep their shaped names)
  // come without their characters: the run is where its glyphs stand, and
  // it is elided when one of them is the face's ellipsis.
  static std::optional<PaintedRun> shapedRun(const QTextItem& item) {
    const auto& shaped = static_cast<const QTextItemInt&>(item);
    const QGlyphLayout& glyphs = shaped.glyphs;
    QFontEngine* face = shaped.fontEngine;
    if (!face || glyphs.numGlyphs <= 0 || !glyphs.offsets) return std::nullopt;
    const glyph_t ellipsis = face->glyphIndex(0x2026);
    qreal left = 0, right = 0, baseline = 0;
    bool elided = false;
    for (int i = 0; i < glyphs.numGlyphs; ++i) {
      const qreal x = glyphs.offsets[i].x.toReal();
      const qreal advance = face->boundingBox(glyphs.glyphs[i]).xoff.toReal();
      left = i == 0 ? x : std::min(left, x);
      right = i == 0 ? x + advance : std::max(right, x + advance);
      baseline = glyphs.offsets[i].y.toReal();
      elided = elided || (ellipsis != 0 && glyphs.glyphs[i] == ellipsis);
    }
    const qreal ascent = face->ascent().toReal();
    const qreal descent = face->descent().toReal();
    QString text = QStringLiteral("%1 shaped glyphs").arg(glyphs.numGlyphs);
    if (elided) text += QChar(0x2026);
    return PaintedRun{text, QRectF(left, baseline - ascent, right - left, ascent + descent), {}};
  }
};

// A device the size of one widget, at its resolution, that paints through
// the recording engine.
class TextRunDevice final : public QPaintDevice {
 public:
  explicit TextRunDevice(const QWidget* w) : widget_(w) {}
  QPaintEngine* paintEngine() const override { return &engine; }
  mutable TextRunEngine engine;

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return widget_->width();
      case PdmHeight: return widget_->height();
      case PdmWidthMM: return widget_->widthMM();
      case PdmHeightMM: return widget_->heightMM();
      case PdmNumColors: return 0;
      case PdmDepth: return 32;
      case PdmDpiX: return widget_->logicalDpiX();
      case PdmDpiY: return widget_->logicalDpiY();
      case PdmPhysicalDpiX: return widget_->physicalDpiX();
      case PdmPhysicalDpiY: return widget_->physicalDpiY();
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    }
    return 0;
  }

 private:
  const QWidget* widget_;
};

// Widgets whose text is checked elsewhere by its measure (labels, the
// toolkit's own buttons) or that scroll their text under the caret.
bool paintsItsOwnText(const QWidget* w) {
  if (qobject_cast<const QLabel*>(w) || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
      qobject_cast<const QComboBox*>(w)) {
    return false;
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
    const char* kind = button->metaObject()->className();
    return qstrcmp(kind, "QPushButton") != 0 && qstrcmp(kind, "QToolButton") != 0 && qstrcmp(kind, "QCheckBox") != 0 &&
           qstrcmp(kind, "QRadioButton") != 0;
  }
  for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget()) {
    if (qobject_cast<const QTextEdit*>(p) || qobject_cast<const QPlainTextEdit*>(p)) return false;
  }
  return true;
}

// The scroll area whose viewport `w` is.
const QAbstractScrollArea* areaOfViewport(const QWidget* w) {
  const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
  return area && area->viewport() == w ? area : nullptr;
}

}  // namespace

QList<Finding> cutPaintedTexts(QWidget* window) {
  QList<Finding> found;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->window() != window || w->width() <= 0 || w->height() <= 0) continue;
    if (testing::user_click_detail::visibleInWindow(w, w->rect()).isEmpty() || !paintsItsOwnText(w)) continue;
    TextRunDevice device(w);
    w->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
    if (device.engine.runs.isEmpty()) continue;
    // A viewport's edge cuts nothing in a direction its area scrolls.
    const QAbstractScrollArea* area = areaOfViewport(w);
    const bool scrollsAcross = area && area->horizontalScrollBar()->maximum() > 0;
    const bool scrollsDown = area && area->verticalScrollBar()->maximum() > 0;
    for (const PaintedRun& run : device.engine.runs) {
      if (run.text.endsWith(QChar(0x2026))) continue;
      QRectF room = run.clip.isEmpty() ? QRectF(w->rect()) : run.clip;
      if (run.clip.isEmpty() || !QRectF(w->rect()).contains(run.clip)) room &= QRectF(w->rect());
      // A run only a little past its room is a glyph's overhang or the
      // line's leading, not a cut word.
      const qreal slackX = 2;
      const qreal slackY = std::max<qreal>(2, run.box.height() / 3);
      const bool cutAcross = !scrollsAcross && (run.box.left() < room.left() - slackX || run.box.right() > room.right() + slackX);
      const bool cutDown = !scrollsDown && (run.box.top() < room.top() - slackY || run.box.bottom() > room.bottom() + slackY);
      if (!cutAcross && !cutDown) continue;
      const int past = static_cast<int>(std::ceil(std::max({room.left() - run.box.left(), run.box.right() - room.right(),
                                                             room.top() - run.box.top(), run.box.bottom() - room.bottom()})));
      found << Finding{QStringLiteral("cut text"), QString::fromStdString(testing::user_click_detail::describe(w)),
                       QStringLiteral("painted \"%1\" runs %2 px past its box and does not end in \u2026")
                           .arg(run.text.left(40))
                           .arg(past)};
    }
  }
  return found;
}

}  // namespace tavrune::census
