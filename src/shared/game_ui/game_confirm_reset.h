#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace tavrune {

// Asks "g_reset_q" with "cancel" and a red "g_new_game"; runs `onConfirm`
// only for "g_new_game". Completes when the dialog has closed.
QCoro::Task<> gameConfirmReset(QWidget* context, std::function<void()> onConfirm);

}  // namespace tavrune
