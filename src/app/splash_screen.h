#pragma once

#include <QWidget>

namespace tavrune {

// Shown while the stored session is being restored: a centred progress
// indicator.
class SplashScreen : public QWidget {
  Q_OBJECT
 public:
  explicit SplashScreen(QWidget* parent = nullptr);
};

}  // namespace tavrune
