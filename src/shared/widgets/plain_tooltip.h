#pragma once

#include <QString>

class QWidget;

namespace tavrune {

// Sets a tooltip that shows `text` literally. Qt renders a tooltip as rich
// text whenever it looks like markup, so a guild named "<img src=...>" would
// read a local file while the tooltip is laid out. Every tooltip that can
// carry service or user text goes through here.
void setPlainToolTip(QWidget* widget, const QString& text);

}  // namespace tavrune
