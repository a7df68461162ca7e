/*
 * Finds a place for a floating layer where it covers no usable control of the page. Two dynamic
 * properties on widgets mark the layers and the strips to keep clear; obstaclesIn() reads them
 * while it walks the window's widgets and gathers the visible rectangle of each obstacle.
 * clearPlace() and coversNoControl() test rectangles against that list, which is gathered afresh
 * on each call.
 */
#include "shared/status/app_layer.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

namespace tavrune {

namespace {

const char kLayerProperty[] = "appLayer";
const char kKeptClearProperty[] = "keptClear";

bool takesInput(const QWidget* w) {
  // A scroll bar is a QAbstractSlider too, so it has to be ruled out first.
  if (qobject_cast<const QScrollBar*>(w)) return false;
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

bool inALayer(const QWidget* w, const QWidget* window) {
  for (const QWidget* p = w; p && p != window; p = p->parentWidget()) {
    if (isAppLayer(p)) return true;
  }
  return false;
}

// The part of `w` that shows in its window, in the window's coordinates.
QRect shownPart(const QWidget* w, const QWidget* window) {
  QRect r = w->rect();
  for (const QWidget* p = w; p && p != window; p = p->parentWidget()) {
    r.translate(p->pos());
    // The top of the parent chain was reached without meeting `window`, so `w` has no position in
    // it.
    if (!p->parentWidget()) return {};
    // Clips to each parent in turn: a 40-high button at y 90 in a 100-high parent keeps 10 rows.
    r &= p->parentWidget()->rect();
  }
  return r;
}

QList<QRect> obstaclesIn(const QWidget* window, const QWidget* layer) {
  QList<QRect> found;
  for (const QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible() || !(isKeptClear(w) || (w->isEnabled() && takesInput(w)))) continue;
    // findChildren() also returns the widgets of dialogs parented to the window; comparing
    // window() leaves them out.
    if (w->window() != window || (layer && (w == layer || layer->isAncestorOf(w)))) continue;
    // Another layer is no obstacle, unless it is itself kept clear (a
    // floating control of the app's own).
    if (!isKeptClear(w) && inALayer(w, window)) continue;
    const QRect shown = shownPart(w, window);
    // A layer keeps a little air above and below a strip kept clear.
    constexpr int kAir = 8;
    if (!shown.isEmpty()) found << (isKeptClear(w) ? shown.adjusted(0, -kAir, 0, kAir) : shown);
  }
  return found;
}

bool clearOf(const QList<QRect>& obstacles, const QRect& rect) {
  for (const QRect& r : obstacles) {
    if (r.intersects(rect)) return false;
  }
  return true;
}

}  // namespace

void markAppLayer(QWidget* widget, bool layer) {
  // An invalid QVariant removes the property, so isAppLayer() reads false again.
  if (widget) widget->setProperty(kLayerProperty, layer ? QVariant(true) : QVariant());
}

bool isAppLayer(const QWidget* widget) { return widget && widget->property(kLayerProperty).toBool(); }

void markKeptClear(QWidget* widget) {
  if (widget) widget->setProperty(kKeptClearProperty, true);
}

bool isKeptClear(const QWidget* widget) { return widget && widget->property(kKeptClearProperty).toBool(); }

bool coversNoControl(const QWidget* window, const QWidget* layer, const QRect& rect) {
  return clearOf(obstaclesIn(window, layer), rect);
}

QRect clearPlace(const QWidget* window, const QWidget* layer, const QRect& preferred) {
  const QList<QRect> obstacles = obstaclesIn(window, layer);
  if (clearOf(obstacles, preferred)) return preferred;
  constexpr int kStep = 4;
  // With a 40-high layer preferred at y 610 and an obstacle on rows 600 to 639, this tries 606,
  // 602 and so on, and returns y 558, the first place whose last row, 597, lies above the
  // obstacle.
  for (QRect up = preferred.translated(0, -kStep); up.top() >= 0; up.translate(0, -kStep)) {
    if (clearOf(obstacles, up)) return up;
  }
  for (QRect down = preferred.translated(0, kStep); down.bottom() < window->height(); down.translate(0, kStep)) {
    if (clearOf(obstacles, down)) return down;
  }
  return preferred;
}

}  // namespace tavrune
