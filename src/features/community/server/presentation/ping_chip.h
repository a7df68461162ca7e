#pragma once

#include "core/server/ping_service.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace tavrune {

class Spinner;

// A measurement's grade: a spinner with "ping_measuring" while there is no
// result, else a rounded label in the grade's colour.
class PingChip : public QWidget {
  Q_OBJECT
 public:
  explicit PingChip(QWidget* parent = nullptr);
  void setResult(const std::optional<PingResult>& result);
  // The text shown ("dot ms" or the measuring text).
  QString text() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<PingResult> result_;
  Spinner* spinner_ = nullptr;
  QLabel* label_ = nullptr;
};

}  // namespace tavrune
