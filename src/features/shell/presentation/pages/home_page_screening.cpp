// The rules prompt of a screened guild, run after a tap on its rail button:
// the guild list says whether the user has agreed, so an agreement reloads
// the list and with it the composer lock.

#include "core/di/provider_container.h"
#include "features/guild_settings/guild_settings_providers.h"
#include "features/guild_settings/presentation/controllers/guild_settings_controller.h"
#include "features/guild_settings/presentation/widgets/screening_prompt.h"
#include "features/shell/presentation/controllers/home_shell_controller.h"
#include "features/shell/presentation/pages/home_page.h"

#include <QPointer>

namespace tavrune {

namespace {

QCoro::Task<> runScreeningPrompt(QPointer<HomePage> page, Guild guild) {
  QCoro::Task<bool> asking = askScreeningAgreement(page, guild.rules());
  const bool agreed = co_await asking;
  if (!page || !agreed) co_return;
  QCoro::Task<bool> request = appContainer().read(guildSettingsControllerProvider)->acceptScreening(guild.id());
  const bool ok = co_await request;
  // A refusal is silent: the guild stays pending and the next tap asks again.
  if (!page || !ok) co_return;
  page->shell().load();
}

}  // namespace

void HomePage::maybeShowScreening(const QString& guildId) {
  const std::optional<Guild> guild = shell_->guildById(guildId);
  if (!guild || !guild->screeningPending() || !isVisible()) return;
  runScreeningPrompt(QPointer<HomePage>(this), *guild);
}

}  // namespace tavrune
