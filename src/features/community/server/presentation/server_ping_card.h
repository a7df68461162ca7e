#pragma once

#include "core/server/ping_service.h"
#include "core/server/server_region.h"

#include <QWidget>

#include <optional>

namespace tavrune {

class PingChip;

// A region with its flag, location and description, and the chip at the end.
class ServerPingCard : public QWidget {
  Q_OBJECT
 public:
  ServerPingCard(const ServerRegion& region, const std::optional<PingResult>& result, QWidget* parent = nullptr);
  void setResult(const std::optional<PingResult>& result);
  PingChip* chip() const { return chip_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PingChip* chip_ = nullptr;
};

}  // namespace tavrune
