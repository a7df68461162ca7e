#include "app/home_frame_wiring.h"

#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "core/di/provider_container.h"
#include "core/router/router.h"
#include "core/session/session_notifier.h"
#include "features/admin/guild_settings/presentation/widgets/screening_prompt.h"
#include "features/social/profile/presentation/profile_dialog.h"
#include "features/community/server/presentation/server_ping_dialog.h"
#include "features/home/shell/domain/return_reload.h"
#include "features/home/shell/presentation/controllers/home_shell_controller.h"
#include "features/home/shell/presentation/pages/home_page.h"
#include "shared/dialogs/confirm_action.h"

#include <QPointer>

#include <memory>

namespace tavrune {

namespace {

QCoro::Task<> confirmAccountSwitch(QPointer<HomePage> frame, QPointer<SessionNotifier> session) {
  QCoro::Task<bool> asked = confirmAction(frame, L10n::t(QStringLiteral("switch_account_q")));
  const bool yes = co_await asked;
  if (yes && session) session->signOut();
}

void reloadOnReturn(const std::weak_ptr<HomeShellController>& weak, ReturnReload what) {
  const std::shared_ptr<HomeShellController> shell = weak.lock();
  if (!shell) return;
  switch (what) {
    case ReturnReload::notificationCount:
      shell->loadNotifs();
      break;
    case ReturnReload::me:
      shell->loadMe();
      break;
    case ReturnReload::frame:
      shell->load();
      break;
    case ReturnReload::none:
      break;
  }
}

}  // namespace

void pushThen(Router& router, const QString& location, std::function<void()> onReturn) {
  const qsizetype below = router.stack().size();
  router.push(location);
  if (!onReturn || router.stack().size() <= below) return;
  auto connection = std::make_shared<QMetaObject::Connection>();
  QPointer<Router> r(&router);
  *connection = QObject::connect(&router, &Router::changed, &router, [r, below, connection, onReturn] {
    if (!r || r->stack().size() > below) return;
    QObject::disconnect(*connection);
    onReturn();
  });
}

void wireHomeFrame(HomePage& frame, Router& router, SessionNotifier& session) {
  QPointer<Router> r(&router);
  QPointer<SessionNotifier> signedIn(&session);
  HomePage* page = &frame;
  std::weak_ptr<HomeShellController> shell = frame.shellHandle();
  QObject::connect(page, &HomePage::goRequested, page, [r](const QString& to) {
    if (r) r->go(to);
  });
  // A screened guild asks for its rules after a rail tap; an agreement the
  // service took reloads the list, and with it the composer lock.
  // The tap's route change builds the next frame in this one's place, so the
  // prompt stands over the window and the reload goes to the shared state.
  QObject::connect(page, &HomePage::guildOpened, page, [page, shell](const QString& guildId) {
    const std::optional<Guild> guild = page->shell().guildById(guildId);
    if (!guild) return;
    auto run = [](QPointer<QWidget> window, std::weak_ptr<HomeShellController> state, Guild g) -> QCoro::Task<> {
      QCoro::Task<bool> prompt = maybeShowScreening(window, g);
      const bool agreed = co_await prompt;
      if (!agreed) co_return;
      if (std::shared_ptr<HomeShellController> s = state.lock()) s->load();
    };
    run(QPointer<QWidget>(page->window()), shell, *guild);
  });
  QObject::connect(page, &HomePage::pushRequested, page, [r, shell](const QString& to) {
    if (!r) return;
    const ReturnReload what = returnReloadFor(to);
    if (what == ReturnReload::none) {
      r->push(to);
      return;
    }
    pushThen(*r, to, [shell, what] { reloadOnReturn(shell, what); });
  });
  QObject::connect(page, &HomePage::switchAccountRequested, page, [page, signedIn] {
    confirmAccountSwitch(page, signedIn);
  });
  QObject::connect(page, &HomePage::profileRequested, page, [page](const QString& username) {
    if (!hasAppContainer()) return;
    const HomeShellController& state = page->shell();
    showUserProfile(page, appContainer(), username, state.username(), state.routeChannelId());
  });
  // The flag is stored once the dialog is up, so an install that lost it
  // sees the dialog once more.
  QObject::connect(&frame.shell(), &HomeShellController::serverPingIntroRequested, page, [page] {
    showServerPingDialog(page);
    Prefs::setBool(QStringLiteral("seen_ping_intro"), true);
  });
}

}  // namespace tavrune
