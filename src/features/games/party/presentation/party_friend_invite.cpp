#include "features/games/party/presentation/party_friend_invite.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "features/games/party/party_providers.h"
#include "features/games/party/presentation/controllers/party_controller.h"
#include "shared/widgets/snack_bar.h"

namespace tavrune {

QCoro::Task<> inviteFriendToParty(QPointer<QWidget> page, ProviderContainer& container, QString username) {
  const std::shared_ptr<PartyRepository> repository = container.read(partyRepositoryProvider);
  const std::shared_ptr<PartyController> controller = container.read(partyControllerProvider);
  QCoro::Task<PartyCallResult> request = repository->invite(username);
  const PartyCallResult result = co_await std::move(request);
  if (!result.ok) {
    if (page) showSnack(page, L10n::t(QStringLiteral("pty_invite_failed")));
    co_return;
  }
  QCoro::Task<> reload = controller->refresh();
  co_await std::move(reload);
  if (page) showSnack(page, username + QStringLiteral(" — ") + L10n::t(QStringLiteral("pty_invited")));
}

FriendMenuEntry partyFriendMenuEntry() {
  return FriendMenuEntry{QStringLiteral("party"),
                         QStringLiteral("pty_menu"),
                         [](QWidget* page, const QString& username) {
                           if (!hasAppContainer()) return;
                           QCoro::Task<> run = inviteFriendToParty(page, appContainer(), username);
                           Q_UNUSED(run)
                         },
                         {},
                         /*place=*/1};
}

}  // namespace tavrune
