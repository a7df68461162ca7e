#pragma once

#include <QString>

#include <functional>

class QFont;
class QToolButton;
class QWidget;

namespace tavrune {

// The game hub pages' app bar: the title with a back arrow.
QWidget* hubAppBar(const QString& title, QWidget* parent, const std::function<void()>& onBack);

// An icon action at the trailing end of a hub app bar.
QToolButton* addHubBarAction(QWidget* bar, const QString& objectName, const QString& glyph, const QString& tooltip);

// `font` `factor` times as large, whether it is sized in points or pixels.
QFont scaledHubFont(QFont font, double factor);

// Puts a new title on a hub app bar.
void setHubBarTitle(QWidget* bar, const QString& title);

}  // namespace tavrune
