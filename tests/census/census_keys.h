#pragma once

// What the keyboard and a screen reader meet on a window, found by pressing
// the keys a user would: the census runs these beside its other checks.

#include "census/census_checks.h"

#include <QList>
#include <QSet>

class QWidget;

namespace tavrune::census {

// Whether the arrows, pressed from a control of `w`'s group that Tab stops
// on (a sibling in `chain`, the window's Tab chain), bring the focus to `w`:
// a row of buttons keeps one Tab stop and walks the rest by arrows.
bool reachedByArrows(QWidget* w, const QSet<const QWidget*>& chain);

// Every piece a widget paints that reacts to a tap (a part of a message row,
// a board's cell, a vote chip): named, and reached by the keyboard from its
// widget, which Tab reaches. The walk is the user's: Up to the first piece,
// then along each line with Right and Left and on with Down; what the
// keyboard stands on is read as the reader is told it. Rules "unnamed",
// "untabbable" and "unwalked".
QList<Finding> unreachablePieces(QWidget* window);

// A widget of the app's own that tells of taps (a signal of its own named
// for a tap, a click or a press: a board, a chip, a card) but is no control
// the toolkit knows and paints no pieces: it must be named and reached by
// Tab or by arrows as a button is. Rules "unnamed" and "untabbable".
QList<Finding> tapTargetsOutOfReach(QWidget* window);

}  // namespace tavrune::census
