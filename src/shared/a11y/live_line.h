#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace tavrune {

// A line that tells what just changed (whose turn it is, how a game ended),
// as a screen reader should hear it: the moment it changes, not when the user
// happens to go and read it.
enum class LiveLineKind {
  Status,  // read as a status line: the turn, the phase
  Result,  // read as an alert: a game won, lost or drawn
};

// Marks `label` (a label, or a widget that paints its line, a HUD) as such a
// line saying `said` (its text without what merely ticks, a countdown's
// seconds) and tells assistive technology when `said` differs from what the
// line last said. A line built anew with each state
// is the same line when it keeps its object name in the same window: built
// again saying the same, it tells nothing.
void setLiveLine(QWidget* label, const QString& said, LiveLineKind kind = LiveLineKind::Status);

// What `widget` says as a live line; none when it is none.
std::optional<QString> liveLineSaid(const QWidget* widget);

}  // namespace tavrune
