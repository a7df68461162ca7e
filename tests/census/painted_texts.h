#pragma once

// Text a widget paints itself (rows of a list, tiles, chips, the HUD's
// lines): what its paint event hands the painter, read back run by run, so
// a text the painter's clip or the widget's own edge cuts is found whether
// a label, a delegate or a hand-written paint event drew it.

#include "census/census_checks.h"

#include <QList>

class QWidget;

namespace tavrune::census {

// A run of painted text that goes past the clip it is drawn under (its
// drawText box, a clip of the paint event) or past the widget's edge, and
// does not end in "…". Edges a scroll area can scroll past do not cut.
QList<Finding> cutPaintedTexts(QWidget* window);

}  // namespace tavrune::census
