#include "shared/dialogs/page_modal_veil.h"

#include "shared/status/page_layer_host.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace tavrune {

namespace {

// A dialog is most often made a child of the window, above the root view:
// the veil goes into the root view inside that window, under its layers.
QWidget* pagesOf(QWidget* context) {
  if (!context || PageLayerHost::around(context)) return context;
  for (QWidget* w : context->window()->findChildren<QWidget*>()) {
    if (dynamic_cast<PageLayerHost*>(w)) return w;
  }
  return context;
}

}  // namespace

PageModalVeil::PageModalVeil(QWidget* context, QDialog* dialog) : PageLayer(pagesOf(context)), dialog_(dialog) {
  setObjectName(QStringLiteral("page_modal_veil"));
  // Keys typed into the window while the dialog is open land here, not in
  // the page under it, and go on to the dialog.
  setFocusPolicy(Qt::StrongFocus);
  connect(dialog, &QDialog::finished, this, &QObject::deleteLater);
  connect(dialog, &QObject::destroyed, this, &QObject::deleteLater);
  dialog->installEventFilter(this);
  placeOverPages();
  setFocus(Qt::OtherFocusReason);
}

bool PageModalVeil::hasPagesUnder(QWidget* context) {
  if (!context) return false;
  if (PageLayerHost::around(context)) return true;
  for (QWidget* w : context->window()->findChildren<QWidget*>()) {
    if (dynamic_cast<PageLayerHost*>(w)) return true;
  }
  return false;
}

bool PageModalVeil::eventFilter(QObject* watched, QEvent* event) {
  // A dialog hidden without an answer (its own close) leaves the pages free.
  if (watched == dialog_ && event->type() == QEvent::Hide) deleteLater();
  return false;
}

void PageModalVeil::bringDialog() {
  if (!dialog_) return;
  dialog_->raise();
  dialog_->activateWindow();
}

void PageModalVeil::mousePressEvent(QMouseEvent* event) {
  event->accept();
  bringDialog();
}

void PageModalVeil::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void PageModalVeil::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void PageModalVeil::wheelEvent(QWheelEvent* event) { event->accept(); }

void PageModalVeil::keyPressEvent(QKeyEvent* event) {
  event->accept();
  if (event->key() == Qt::Key_Escape && dialog_) {
    dialog_->reject();
    return;
  }
  bringDialog();
  // The window kept the keys (a menu or sheet that opened the dialog handed
  // them back as it closed): what was typed is the dialog's, not lost.
  if (!dialog_) return;
  QWidget* target = dialog_->focusWidget() ? dialog_->focusWidget() : dialog_.data();
  QKeyEvent passed(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                   event->nativeVirtualKey(), event->nativeModifiers(), event->text(), event->isAutoRepeat(),
                   static_cast<quint16>(event->count()));
  QCoreApplication::sendEvent(target, &passed);
}

}  // namespace tavrune
