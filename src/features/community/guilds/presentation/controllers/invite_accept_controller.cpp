#include "features/community/guilds/presentation/controllers/invite_accept_controller.h"

#include "core/app_kernel/server_error_text.h"
#include "core/error/failure.h"
#include "core/router/pending_codes.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"

#include <QPointer>

namespace tavrune {

namespace {

const QString kBadInvite = QStringLiteral("bad_invite");

}  // namespace

InviteAcceptController::InviteAcceptController(QString code, std::shared_ptr<GuildsController> guilds,
                                               QObject* parent)
    : QObject(parent), code_(std::move(code)), guilds_(std::move(guilds)) {}

void InviteAcceptController::start() {
  if (started_) return;
  started_ = true;
  PendingInvite::clear();
  join();
}

QCoro::Task<> InviteAcceptController::join() {
  QPointer<InviteAcceptController> self(this);
  // Held in the frame: the page, and this controller with it, may close
  // during the wait.
  auto guilds = guilds_;
  const QString code = code_;
  QString id;
  std::optional<QString> failure;
  try {
    id = co_await guilds->join(code);
  } catch (const Failure& f) {
    failure = f.message;
  } catch (...) {
    // Not a failure value: no message to look up, so the fallback text.
    failure = QString();
  }
  if (!self) co_return;
  if (failure) {
    self->fail(tServerError(*failure, kBadInvite));
  } else {
    self->leaveTo(id.isEmpty() ? QStringLiteral("/") : QStringLiteral("/channels/") + id);
  }
}

void InviteAcceptController::openApp() { leaveTo(QStringLiteral("/")); }

void InviteAcceptController::leaveTo(const QString& location) {
  // A session change while this page was open runs the redirect over its
  // "/invite/" location again, which stores the code anew; cleared once more
  // so leaving does not bounce back here and join a second time.
  PendingInvite::clear();
  Q_EMIT navigateRequested(location);
}

void InviteAcceptController::fail(const QString& message) {
  errorText_ = message;
  Q_EMIT changed();
}

}  // namespace tavrune
