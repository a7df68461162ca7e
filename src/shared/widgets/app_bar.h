#pragma once

#include <QWidget>

#include <functional>

class QToolButton;

namespace tavrune {

// A bar of the theme's app-bar colours with a title (and a back button).
QWidget* appBar(const QString& title, bool showBack, QWidget* parent, const std::function<void()>& onBack);

// The back arrow of a bar, in `colour`, pointing to the reading start;
// named "back" for assistive technology and its tooltip.
QToolButton* backArrowButton(const QColor& colour, QWidget* parent);

}  // namespace tavrune
