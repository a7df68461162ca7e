#include "app/way_back.h"

#include "app/router_view.h"
#include "core/router/router.h"
#include "shared/widgets/full_screen_layer.h"
#include "shared/widgets/page_back.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace tavrune {

namespace {

bool isBackKey(const QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  if (key->key() == Qt::Key_Back) return true;
  if (key->key() == Qt::Key_Escape) return mods == Qt::NoModifier;
  return key->key() == Qt::Key_Left && mods == Qt::AltModifier;
}

// The topmost full-screen layer shown in `window`.
FullScreenLayer* layerIn(QWidget* window) {
  FullScreenLayer* top = nullptr;
  for (FullScreenLayer* layer : window->findChildren<FullScreenLayer*>()) {
    if (layer->isVisible()) top = layer;
  }
  return top;
}

}  // namespace

WayBack::WayBack(RouterView& view, Router& router) : QObject(&view), view_(&view), router_(&router) {
  qApp->installEventFilter(this);
}

bool WayBack::goBack() {
  if (!view_ || !router_) return false;
  if (FullScreenLayer* layer = layerIn(view_->window())) {
    layer->requestClose();
    return true;
  }
  QWidget* page = view_->currentPage();
  if (QAbstractButton* back = pageBackOf(page, QApplication::focusWidget())) {
    back->click();
    return true;
  }
  if (!router_->canPop()) return false;
  router_->pop();
  return true;
}

bool WayBack::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type != QEvent::KeyPress && type != QEvent::MouseButtonPress) || !view_ || !watched->isWidgetType()) {
    return QObject::eventFilter(watched, event);
  }
  auto* widget = static_cast<QWidget*>(watched);
  QWidget* window = view_->window();
  if (widget->window() != window) return QObject::eventFilter(watched, event);
  if (type == QEvent::MouseButtonPress) {
    // No control of the client uses the back button: it always means back.
    if (static_cast<QMouseEvent*>(event)->button() != Qt::BackButton) return false;
    goBack();
    return true;
  }
  auto* key = static_cast<QKeyEvent*>(event);
  if (!isBackKey(key)) return false;
  // Escape reaches the window only when nothing in it took it: a sheet's
  // or a field's own Escape comes first. Alt+Left and the back key mean
  // back wherever they are pressed (a text browser would page its history).
  if (key->key() == Qt::Key_Escape && widget != window) return false;
  if (!goBack()) return false;
  event->accept();
  return true;
}

}  // namespace tavrune
