#pragma once

#include <QDialog>

#include <qcoro/qcorotask.h>

namespace tavrune {

// Opens `dialog` modal to the pages of its window (PageModalVeil; with no
// parent, window-modal) and completes with its result once it has
// finished; a dialog destroyed unfinished (its window closed) completes as
// rejected instead of leaving the caller waiting forever. The dialog is
// deleted afterwards.
QCoro::Task<int> awaitDialog(QDialog* dialog);

}  // namespace tavrune
