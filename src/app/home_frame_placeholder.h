#pragma once

#include <QWidget>

namespace tavrune {

// The signed-in frame until the home shell lands: a strip with the user's
// name beside the pane of the matched child route.
class HomeFramePlaceholder : public QWidget {
  Q_OBJECT
 public:
  HomeFramePlaceholder(const QString& username, QWidget* childPane, QWidget* parent = nullptr);

  QWidget* childPane() const { return childPane_; }

 private:
  QWidget* childPane_;
};

}  // namespace tavrune
