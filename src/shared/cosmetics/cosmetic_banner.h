#pragma once

#include <QJsonObject>
#include <QWidget>

#include <optional>

namespace tavrune {

// A full-width strip of the given height with corner radius 8, filled by the
// banner cosmetic's decoration (no data: the plain #3A3D44 strip).
class CosmeticBanner : public QWidget {
  Q_OBJECT
 public:
  CosmeticBanner(const std::optional<QJsonObject>& banner, int height, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QJsonObject banner_;
};

}  // namespace tavrune
