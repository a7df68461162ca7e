#pragma once

#include "shared/profile/circle_avatar.h"

namespace tavrune {

// A bot's round picture from the file host on a dark grey ground, and a
// robot in the accent colour while there is none (no icon, or not loaded).
class BotAvatar : public CircleAvatar {
  Q_OBJECT
 public:
  // `iconPath` as the service gives it, a path on the file host; "" for none.
  BotAvatar(int radius, const QString& iconPath, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int radius_;
};

}  // namespace tavrune
