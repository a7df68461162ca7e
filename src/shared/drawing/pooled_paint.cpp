#include "shared/drawing/pooled_paint.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

namespace tavrune {

void paintOnPool(const std::function<void()>& paint) {
  QThreadPool* pool = QThreadPool::globalInstance();
  if (pool->contains(QThread::currentThread())) {
    paint();
    return;
  }
  QSemaphore done;
  pool->start([&] {
    paint();
    done.release();
  });
  done.acquire();
}

}  // namespace tavrune
