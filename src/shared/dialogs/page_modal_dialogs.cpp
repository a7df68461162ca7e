#include "shared/dialogs/page_modal_dialogs.h"

#include "shared/dialogs/page_modal_veil.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

namespace tavrune {

void PageModalDialogs::install(QObject* owner) { qApp->installEventFilter(new PageModalDialogs(owner)); }

bool PageModalDialogs::eventFilter(QObject* watched, QEvent* event) {
  // The show event comes before the window is put on screen, which is where
  // the toolkit blocks the other windows by the dialog's modality.
  if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
  auto* dialog = qobject_cast<QDialog*>(watched);
  if (!dialog || !dialog->isWindow() || dialog->windowModality() == Qt::NonModal) return false;
  QWidget* context = dialog->parentWidget();
  if (!context || !PageModalVeil::hasPagesUnder(context)) return false;
  dialog->setWindowModality(Qt::NonModal);
  new PageModalVeil(context, dialog);
  return false;
}

}  // namespace tavrune
