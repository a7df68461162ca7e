#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace tavrune {

// A sheet offering the two kinds of pack; answers "trivia" or "word", none
// when dismissed.
QCoro::Task<std::optional<QString>> pickPackKind(QWidget* context);

}  // namespace tavrune
