/*
 * Adds the party feature to the app in two places: a page for the party route and an invite entry
 * in the friend menu. Both reach the party repository and controller through the app container,
 * and both check first that a container exists. The menu entry starts a coroutine which invites,
 * then refreshes the shared controller, then shows a snack.
 */
#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/router/feature_pages.h"
#include "features/friends/friends_providers.h"
#include "features/friends/presentation/pages/friends_page.h"
#include "features/party/party_providers.h"
#include "features/party/presentation/party_page.h"
#include "shared/widgets/snack_bar.h"

#include <QPointer>

namespace tavrune {

namespace {

// The friend row's "invite to party": invite, reload the party, say so.
QCoro::Task<> inviteFriendToParty(QPointer<QWidget> page, QString username) {
  if (!hasAppContainer()) co_return;
  const std::shared_ptr<PartyRepository> repository = appContainer().read(partyRepositoryProvider);
  const std::shared_ptr<PartyController> controller = appContainer().read(partyControllerProvider);
  // The repository and controller pointers live in the coroutine frame, so both objects outlast
  // the awaits even if the container lets them go.
  QCoro::Task<PartyCallResult> request = repository->invite(username);
  const PartyCallResult result = co_await std::move(request);
  if (!result.ok) {
    // The page may be closed while the request runs. The QPointer is then null and only the
    // message is skipped.
    if (page) showSnack(page, L10n::t(QStringLiteral("pty_invite_failed")));
    co_return;
  }
  QCoro::Task<> reload = controller->refresh();
  co_await std::move(reload);
  if (page) showSnack(page, username + QStringLiteral(" — ") + L10n::t(QStringLiteral("pty_invited")));
}

}  // namespace

void registerPartyPages(const FeaturePages& pages) {
  pages.add(RouteId::Party, [back = pages.back(), standIn = pages.standIn()](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::Party);
    ProviderContainer& c = appContainer();
    auto* page = new PartyPage(c.read(partyControllerProvider), c.read(partyRepositoryProvider),
                               c.read(friendsControllerProvider), c.read(dioProvider));
    QObject::connect(page, &PartyPage::backRequested, page, back);
    return page;
  });
  addFriendMenuEntry(FriendMenuEntry{QStringLiteral("party"), QStringLiteral("pty_menu"),
                                     [](QWidget* page, const QString& username) {
                                       // A QCoro task starts at once and runs on after its handle
                                       // is destroyed, so dropping it here does not cancel the
                                       // invite.
                                       QCoro::Task<> run = inviteFriendToParty(page, username);
                                       Q_UNUSED(run)
                                     }});
}

}  // namespace tavrune
