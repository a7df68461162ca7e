#pragma once

#include <QJsonObject>
#include <QWidget>

#include <optional>

namespace tavrune {

// A circular avatar in the user's equipped frame: without frame data (or
// with an empty map) the avatar alone; otherwise a circle filled by the
// frame's decoration with the avatar inset by the ring width.
class FramedAvatar : public QWidget {
  Q_OBJECT
 public:
  // Takes ownership of `avatar`.
  FramedAvatar(QWidget* avatar, const std::optional<QJsonObject>& frame, int ringWidth, QWidget* parent = nullptr);

  bool framed() const { return !frame_.isEmpty(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QJsonObject frame_;
};

}  // namespace tavrune
