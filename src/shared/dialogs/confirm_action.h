#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tavrune {

// A yes/no dialog over `context` with "cancel" and a red "confirm"; completes
// true only when "confirm" closed it (Escape or closing the window: false).
QCoro::Task<bool> confirmAction(QWidget* context, QString message);
// The same with a heading `title` above the message and `confirmText` on the
// red button in place of "confirm".
QCoro::Task<bool> confirmAction(QWidget* context, QString message, QString title, QString confirmText);

}  // namespace tavrune
