#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tavrune {

// A pane whose content is built the first time it is shown: a settings
// screen's categories start their pages (and their requests) only when the
// user first opens them.
class LazyPane : public QWidget {
  Q_OBJECT
 public:
  using Build = std::function<QWidget*(QWidget* parent)>;
  explicit LazyPane(Build build, QWidget* parent = nullptr);

  // The content, once it is built; null before.
  QWidget* content() const { return content_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Build build_;
  QPointer<QWidget> content_;
};

}  // namespace tavrune
