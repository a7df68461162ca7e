#pragma once

#include "shared/status/page_layer.h"

#include <QPointer>

class QDialog;

namespace tavrune {

// Keeps the pages under an open dialog from input, as a window-modal dialog
// would, while the app-wide layers above the pages (a ringing call, the
// service strip, the voice window) still take clicks: a call can be taken
// with a dialog open. A press on the pages brings the dialog to the front,
// and keys typed into the window go to it.
// Goes when the dialog finishes, hides or is deleted.
class PageModalVeil : public PageLayer {
  Q_OBJECT
 public:
  PageModalVeil(QWidget* context, QDialog* dialog);

  // The window of `context` holds pages a veil can cover.
  static bool hasPagesUnder(QWidget* context);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void bringDialog();

  QPointer<QDialog> dialog_;
};

}  // namespace tavrune
