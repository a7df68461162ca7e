#pragma once

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace tavrune {

// The sheet of the three difficulties over `context`'s window; the chosen
// value, or nothing when the sheet was dismissed.
QCoro::Task<std::optional<int>> pickSoloDifficulty(QWidget* context);

}  // namespace tavrune
