#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tavrune {

// A promotion or piece of news the service announces.
struct Campaign {
  qint64 id = 0;
  QString title;
  QString body;
  QString badge;
  QString color;
  QString ctaRoute;

  bool operator==(const Campaign&) const = default;
  static Campaign fromJson(const QJsonObject& json);
};

// "3,x,,7" reads {3, 7}: pieces that are not whole numbers are dropped.
QList<qint64> parseDismissedCampaigns(const QString& stored);
QString storedDismissedCampaigns(const QList<qint64>& ids);
// The first campaign, in the service's order, not dismissed.
std::optional<Campaign> pickCampaign(const QList<Campaign>& campaigns, const QList<qint64>& dismissed);
// The location a tap goes to: the trimmed route when it starts with "/";
// none (an inert banner) otherwise.
std::optional<QString> campaignRoute(const Campaign& campaign);

}  // namespace tavrune
