#pragma once

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

namespace tavrune {

class CampaignsController;

// The first campaign the user has not dismissed, as a thin banner; empty
// (zero height) when there is none. A tap on a campaign with a route goes
// there in place of the current location.
class CampaignBanner : public QWidget {
  Q_OBJECT
 public:
  CampaignBanner(std::shared_ptr<CampaignsController> controller, std::function<void(const QString&)> go,
                 QWidget* parent = nullptr);

 private:
  void render();
  void dismiss(qint64 id);

  std::shared_ptr<CampaignsController> controller_;
  std::function<void(const QString&)> go_;
  QList<qint64> dismissed_;
  QWidget* content_ = nullptr;
};

}  // namespace tavrune
