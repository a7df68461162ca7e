#pragma once

#include <QWidget>

#include <functional>

namespace tavrune {

// A bar of the theme's app-bar colours with a title (and a back button).
QWidget* appBar(const QString& title, bool showBack, QWidget* parent, const std::function<void()>& onBack);

}  // namespace tavrune
