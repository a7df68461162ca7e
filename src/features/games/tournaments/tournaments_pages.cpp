#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/router/feature_pages.h"
#include "features/games/tournaments/presentation/tournaments_page.h"

namespace tavrune {

void registerTournamentsPages(const FeaturePages& pages) {
  pages.add(RouteId::Tournaments, [back = pages.back(), standIn = pages.standIn()](const RouteMatch& match) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::Tournaments);
    // Only the route says whether the user manages the guild.
    const bool manage = match.optionalQuery(QStringLiteral("manage")) == QStringLiteral("1");
    return new TournamentsPage(appContainer().read(dioProvider), match.param(QStringLiteral("guildId")), manage, back);
  });
}

}  // namespace tavrune
