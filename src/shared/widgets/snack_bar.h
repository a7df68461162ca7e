#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tavrune {

struct SnackAction {
  QString label;
  std::function<void()> onTap;
};

// Shows a short message floating at the bottom of `context`'s window for
// `durationMs`; a newer message replaces the one showing. A null context
// shows nothing. Answers the snack bar widget (owned by the window).
QWidget* showSnack(QWidget* context, const QString& text, std::optional<SnackAction> action = std::nullopt,
                   int durationMs = 4000);

// Draws a snack bar that showSnack answered on red, for a warning that
// something is about to end.
void markSnackUrgent(QWidget* snack);

}  // namespace tavrune
