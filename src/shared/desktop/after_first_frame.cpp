#include "shared/desktop/after_first_frame.h"

#include <QEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <utility>
#include <vector>

namespace tavrune {

namespace {

const char kShownProperty[] = "tavruneFirstFrameShown";
const char kWatchProperty[] = "tavruneFirstFrameWatch";

// Watches the window for its first painted update; dies with it.
class FirstFrameWatch : public QObject {
 public:
  explicit FirstFrameWatch(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

  void add(std::function<void()> work) { works_.push_back(std::move(work)); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // The window's update request is where its repaint and the flush to the
    // display happen; what is posted from here runs once both are done.
    if (watched == window_ && event->type() == QEvent::UpdateRequest && window_->isVisible() && !queued_) {
      queued_ = true;
      QMetaObject::invokeMethod(this, [this] { runAll(); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void runAll() {
    if (window_) {
      window_->removeEventFilter(this);
      window_->setProperty(kShownProperty, true);
      window_->setProperty(kWatchProperty, QVariant());
    }
    auto works = std::move(works_);
    for (auto& work : works) work();
    deleteLater();
  }

  QPointer<QWidget> window_;
  std::vector<std::function<void()>> works_;
  bool queued_ = false;
};

}  // namespace

void afterFirstFrame(QWidget* window, std::function<void()> work) {
  if (!work) return;
  // Without a window (a start with none) there is no frame to wait for.
  if (!window || window->property(kShownProperty).toBool()) {
    work();
    return;
  }
  auto* watch = static_cast<FirstFrameWatch*>(window->property(kWatchProperty).value<QObject*>());
  if (!watch) {
    watch = new FirstFrameWatch(window);
    window->setProperty(kWatchProperty, QVariant::fromValue<QObject*>(watch));
  }
  watch->add(std::move(work));
}

}  // namespace tavrune
