#include "features/home/shell/domain/server_search.h"

#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"

namespace tavrune {

QString searchResultsHeader(const QString& query, int count) {
  return QStringLiteral("🔍 \"") + query + QStringLiteral("\" — ") + QString::number(count) + QLatin1Char(' ') +
         L10n::t(QStringLiteral("results_word"));
}

QString searchHitTitle(const QJsonObject& hit) {
  return json::text(hit.value(QStringLiteral("username"))) + QStringLiteral(" • #") +
         json::text(hit.value(QStringLiteral("channelName")));
}

}  // namespace tavrune
