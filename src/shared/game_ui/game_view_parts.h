#pragma once

#include <QFont>
#include <QString>

class QColor;
class QFrame;
class QLabel;
class QWidget;

namespace tavrune {

// A plain-text label (names come from the service) at a pixel size and
// weight; `name`, when given, is its object name.
QLabel* gameText(const QString& text, int px, QFont::Weight weight, QWidget* parent, const char* name = nullptr);

// gameText in a colour of its own on no background of its own, bold or not.
QLabel* gameColourText(const QString& text, int px, bool bold, const QColor& colour, QWidget* parent);

// The rounded card of the word and quiz games, a shade above the page's own
// #1E1F22 so it shows on it; styled through its object name `name`.
QFrame* gameCard(const char* name, QWidget* parent);

}  // namespace tavrune
