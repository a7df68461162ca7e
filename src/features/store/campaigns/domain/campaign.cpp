/*
 * Reads campaigns from JSON and decides which one is shown and where it leads. Dismissals are kept
 * as one comma-separated string: parseDismissedCampaigns turns it into ids for pickCampaign, and
 * storedDismissedCampaigns writes them back. The id alone ties a dismissal to a campaign.
 */
#include "features/store/campaigns/domain/campaign.h"

#include "core/json/json_read.h"

#include <QJsonValue>
#include <QStringList>
#include <QVariant>

#include <cmath>

namespace tavrune {

namespace {

// A null or absent field gives an empty string and a number gives its digits, so an oddly typed
// field does not fail the campaign.
QString campaignText(const QJsonValue& v) { return v.isUndefined() || v.isNull() ? QString() : v.toVariant().toString(); }

}  // namespace

Campaign Campaign::fromJson(const QJsonObject& json) {
  Campaign c;
  const QJsonValue id = json.value(QStringLiteral("id"));
  // Without a whole-number id the campaign keeps 0, so dismissing one such campaign hides them
  // all.
  if (const std::optional<qint64> n = json::wholeNumber(id)) c.id = *n;
  c.title = campaignText(json.value(QStringLiteral("title")));
  c.body = campaignText(json.value(QStringLiteral("body")));
  c.badge = campaignText(json.value(QStringLiteral("badge")));
  c.color = campaignText(json.value(QStringLiteral("color")));
  c.ctaRoute = campaignText(json.value(QStringLiteral("ctaRoute")));
  return c;
}

QList<qint64> parseDismissedCampaigns(const QString& stored) {
  QList<qint64> ids;
  for (const QString& piece : stored.split(QLatin1Char(','))) {
    bool ok = false;
    const qint64 id = piece.trimmed().toLongLong(&ok);
    // An empty string splits into one empty piece, which does not parse, so nothing stored gives
    // no ids; "3,3" gives {3}.
    if (ok && !ids.contains(id)) ids.append(id);
  }
  return ids;
}

QString storedDismissedCampaigns(const QList<qint64>& ids) {
  QStringList pieces;
  for (qint64 id : ids) pieces << QString::number(id);
  return pieces.join(QLatin1Char(','));
}

std::optional<Campaign> pickCampaign(const QList<Campaign>& campaigns, const QList<qint64>& dismissed) {
  for (const Campaign& c : campaigns) {
    if (!dismissed.contains(c.id)) return c;
  }
  return std::nullopt;
}

std::optional<QString> campaignRoute(const Campaign& campaign) {
  const QString route = campaign.ctaRoute.trimmed();
  if (!route.startsWith(QLatin1Char('/'))) return std::nullopt;
  return route;
}

}  // namespace tavrune
