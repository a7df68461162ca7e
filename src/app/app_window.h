#pragma once

#include <QPointer>
#include <QWidget>

namespace tavrune {

// The one main window. The desktop shell prepares it before anything else
// starts; the root view moves in at the end of start-up.
class AppWindow : public QWidget {
  Q_OBJECT
 public:
  explicit AppWindow(QWidget* parent = nullptr);

  void setRoot(QWidget* root);
  QWidget* root() const { return root_; }

 private:
  QPointer<QWidget> root_;
};

}  // namespace tavrune
