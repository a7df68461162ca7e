#include "shared/responsive/landscape_game_pages.h"

#include "core/di/provider_container.h"

#include <QCoreApplication>
#include <QWidget>

namespace tavrune {

ValueNotifier<int>& landscapeGamePages() {
  static ValueNotifier<int> pages(0);
  return pages;
}

LandscapeGamePageMixin::LandscapeGamePageMixin(QWidget* page) : QObject(page), page_(page) {
  // After the first frame: a page torn down while it is being built is never counted.
  QMetaObject::invokeMethod(this, [this] {
    if (!page_ || counted_) return;
    counted_ = true;
    landscapeGamePages().set(landscapeGamePages().value() + 1);
  }, Qt::QueuedConnection);
}

LandscapeGamePageMixin::~LandscapeGamePageMixin() {
  if (!counted_) return;
  counted_ = false;
  // After the current frame, so the root view does not relayout mid-teardown.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] { landscapeGamePages().set(landscapeGamePages().value() - 1); },
      Qt::QueuedConnection);
}

}  // namespace tavrune
