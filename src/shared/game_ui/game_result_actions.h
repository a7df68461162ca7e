#pragma once

#include <QString>

#include <functional>

class QColor;
class QHBoxLayout;
class QWidget;

namespace tavrune {

// The buttons under a finished game's result card, centred: "cv_close" closes
// the game surface of `room` for `page`, and outside a global match room
// "g_new_game", filled with `accent`, runs `again`. They are named
// `<prefix>ResultClose` and `<prefix>ResultNewGame`.
QHBoxLayout* gameResultActions(QWidget* card, QWidget* page, const QString& room, const QString& prefix,
                               const QColor& accent, std::function<void()> again);

}  // namespace tavrune
