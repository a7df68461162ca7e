#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace tavrune {

// App-wide layers (the snack bar, the notices and banners over every page,
// the chips over a game) are marked, so that placing one avoids the page's
// controls and a check of the window can tell a layer from the page.
void markAppLayer(QWidget* widget, bool layer = true);
bool isAppLayer(const QWidget* widget);

// A strip of the page's controls (a call's control bar) that layers keep off
// as a whole, its ground included: a note over the strip's edge reads as
// lying on the controls though it misses every button.
void markKeptClear(QWidget* widget);
bool isKeptClear(const QWidget* widget);

// Where a layer of `size` stands in `window` (its coordinates) without
// covering an enabled control of the page or a strip kept clear: the first free place going up
// from `preferred` (then down from it), at the same x. `preferred` when no
// place is free. The layer itself and other layers are not obstacles,
// except a layer kept clear.
QRect clearPlace(const QWidget* window, const QWidget* layer, const QRect& preferred);

// Whether `rect` of `window` covers no enabled control of its page.
bool coversNoControl(const QWidget* window, const QWidget* layer, const QRect& rect);

}  // namespace tavrune
