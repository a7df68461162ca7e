#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tavrune {

// "cp_delete_q" over the pack's title, with "cancel" and a red "delete";
// true only when "delete" closed it.
QCoro::Task<bool> confirmPackDelete(QWidget* context, QString title);

}  // namespace tavrune
