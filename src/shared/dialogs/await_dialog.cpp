#include "shared/dialogs/await_dialog.h"

#include "shared/dialogs/page_modal_veil.h"
#include "shared/widgets/completion_relay.h"

#include <QPointer>

namespace tavrune {

QCoro::Task<int> awaitDialog(QDialog* dialog) {
  if (!dialog) co_return QDialog::Rejected;
  QPointer<QDialog> guard(dialog);
  QWidget* context = dialog->parentWidget();
  // Modal to the pages only: the app-wide layers over them (a ringing call)
  // stay usable, which a window-modal dialog would block.
  dialog->setWindowModality(context ? Qt::NonModal : Qt::WindowModal);
  auto waiting = CompletionRelay::waitFor(dialog, &QDialog::finished, QDialog::Rejected);
  if (context) {
    new PageModalVeil(context, dialog);
    // open() would make it window-modal again.
    dialog->setResult(0);
    dialog->show();
  } else {
    dialog->open();
  }
  const int result = co_await std::move(waiting);
  if (guard) guard->deleteLater();
  co_return result;
}

}  // namespace tavrune
