#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace tavrune {

template <typename T>
class ValueNotifier;

// The number of open game pages that want the landscape layout; the root
// view listens to it.
ValueNotifier<int>& landscapeGamePages();

// Owned by a landscape game page: counts the page once after its first
// frame, and uncounts it after the frame in which it goes away.
class LandscapeGamePageMixin : public QObject {
  Q_OBJECT
 public:
  explicit LandscapeGamePageMixin(QWidget* page);
  ~LandscapeGamePageMixin() override;

  bool counted() const { return counted_; }

 private:
  QPointer<QWidget> page_;
  bool counted_ = false;
};

}  // namespace tavrune
