#pragma once

// What a user would call broken on a window, found from its widgets: the
// checks the census runs on every page it opens, usable on any window.

#include <QList>
#include <QSet>
#include <QString>

class QWidget;

namespace tavrune::census {

struct Finding {
  // Which rule: "overlap", "outside", "cut", "covered", "unfit", "key",
  // "glyph", "colour", "unnamed", "untabbable", "unwalked", "cut text" (a
  // painted run, painted_texts.h); "absent" when the census never reached
  // the state it looks at.
  QString rule;
  // The widget, as user_click describes it.
  QString where;
  QString detail;
};

// The text keys of the translation table whose text in the current language
// differs from the key itself: a label showing one shows a key, not a text.
QSet<QString> textKeysShownAsThemselves();

// The visible, enabled widgets of `window` a user can reach: inside the
// sheet open over it, if one is, and not under a layer over the page.
QList<QWidget*> widgetsInReach(QWidget* window);

// Two visible enabled interactive controls that overlap.
QList<Finding> overlappingControls(QWidget* window);
// A control partly outside the window, or cut by the clip of a parent that
// does not scroll it (a scrolled-away part it can be scrolled to is fine).
QList<Finding> cutControls(QWidget* window);
// A widget of an app-wide layer (marked with markAppLayer) over an enabled
// control of the page under it.
QList<Finding> coveringLayers(QWidget* window);
// A label or button whose text does not fit its box and does not end in
// "…", measured with the font it is drawn in; a text that is a text key.
QList<Finding> unfitTexts(QWidget* window, const QSet<QString>& keys);
// A character drawn as a box, an emoji not from the colour face, or a
// Latin letter or digit not from the face of its text.
QList<Finding> wrongGlyphs(QWidget* window);
// A text colour the code gave a label or button (a palette of its own, a
// tone, or a colour in its own style sheet) that is not the colour it is
// drawn in.
QList<Finding> wrongColours(QWidget* window);
// An enabled interactive control without an accessible name, or one that
// neither Tab nor the arrows from its row's Tab stop reach.
QList<Finding> unreachableControls(QWidget* window);

// Every check above.
QList<Finding> inspect(QWidget* window, const QSet<QString>& keys);

// The findings as table rows under a heading.
QString tableOf(const QString& heading, const QList<Finding>& findings);

}  // namespace tavrune::census
