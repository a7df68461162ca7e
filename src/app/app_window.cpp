/*
 * Sets up the main window as a plain frame whose layout has no margins, so that the one view given
 * to setRoot fills it edge to edge.
 */
#include "app/app_window.h"

#include "shared/a11y/accessible_control.h"
#include "shared/a11y/accessible_kit.h"
#include "shared/widgets/branding/app_icon.h"

#include <QVBoxLayout>

namespace tavrune {

AppWindow::AppWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("app_window"));
  setWindowTitle(QStringLiteral("Tavrune"));
  setWindowIcon(tavruneAppIcon());
  installAccessibleKit();
  // The application's frame for assistive technology, not a filler.
  setAccessibleRole(this, QAccessible::Window);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

void AppWindow::setRoot(QWidget* root) {
  // deleteLater lets the old root finish an event it may still be handling. A root already
  // destroyed elsewhere reads as null here.
  if (root_) {
    layout()->removeWidget(root_);
    root_->deleteLater();
  }
  root_ = root;
  if (root_) layout()->addWidget(root_);
}

}  // namespace tavrune
