#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tavrune {

// A yes/no dialog over `context` with "cancel" and a red "confirm"; completes
// true only when "confirm" closed it (Escape or closing the window: false).
QCoro::Task<bool> confirmAction(QWidget* context, QString message);

}  // namespace tavrune
