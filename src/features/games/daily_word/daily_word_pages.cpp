/*
 * Registers the builder for the daily word route, which gathers the page's dependencies each time
 * it runs.
 */
#include "core/di/provider_container.h"
#include "core/router/feature_pages.h"
#include "features/games/daily_word/daily_word_providers.h"
#include "features/games/daily_word/presentation/controllers/daily_word_controller.h"
#include "features/games/daily_word/presentation/pages/daily_word_page.h"

namespace tavrune {

void registerDailyWordPages(const FeaturePages& pages) {
  // Open without a session: a guest plays and keeps the streak on the device.
  pages.add(RouteId::DailyWord, [back = pages.back(), go = pages.go(), standIn = pages.standIn(),
                                   values = pages.session()](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::DailyWord);
    DailyWordPage::Deps deps;
    // Session values are read when the page is built, not at registration.
    deps.username = values.username();
    deps.token = values.token();
    deps.controller = appContainer().read(dailyWordControllerProvider);
    deps.back = back;
    deps.toLogin = [go] { go(QStringLiteral("/login")); };
    return new DailyWordPage(std::move(deps));
  });
}

}  // namespace tavrune
