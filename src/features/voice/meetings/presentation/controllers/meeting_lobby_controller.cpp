/*
 * Keeps the list of guests waiting at one meeting's door by asking the service again and again,
 * and sends a participant's decisions to it. The timer, a matching gateway event and a finished
 * admit or deny all end in refresh(), which drops late replies and emits changed(). The commands
 * go through act(), which turns an exception into a notice and a false result.
 */
#include "features/voice/meetings/presentation/controllers/meeting_lobby_controller.h"

#include "core/app_kernel/l10n.h"
#include "core/app_kernel/server_error_text.h"
#include "core/error/exceptions.h"
#include "core/error/ignore_errors.h"
#include "core/realtime/gateway_client.h"
#include "core/realtime/gw_event.h"
#include "core/time/clock.h"
#include "features/voice/meetings/data/datasources/meetings_remote_data_source.h"

namespace tavrune {

MeetingLobbyController::MeetingLobbyController(std::shared_ptr<MeetingsRemoteDataSource> meetings, QString code,
                                               GatewayClient* gateway, QObject* parent)
    : QObject(parent), meetings_(std::move(meetings)), code_(std::move(code)) {
  // A null gateway is allowed: the list then reloads by the timer and after admit or deny.
  if (gateway) connect(gateway, &GatewayClient::event, this, &MeetingLobbyController::onGatewayEvent);
  timer_ = Clock::instance().createTimer(this);
  connect(timer_, &Timer::timeout, this, [this] { ignoreErrors(refresh()); });
  timer_->start(kReloadMs);
  ignoreErrors(refresh());
}

// Defined here because the header only forward-declares Timer.
bool MeetingLobbyController::timerActive() const { return timer_->isActive(); }

void MeetingLobbyController::onGatewayEvent(const GwEvent& event) {
  if (event.t != QLatin1String("MEETING_LOBBY")) return;
  if (event.d.value(QStringLiteral("code")).toVariant().toString() != code_) return;
  ignoreErrors(refresh());
}

QCoro::Task<> MeetingLobbyController::refresh() {
  if (!meetings_) co_return;
  // The controller may be destroyed while the reply is awaited, so the request runs on local
  // copies and members are reached through self afterwards.
  QPointer<MeetingLobbyController> self(this);
  std::shared_ptr<MeetingsRemoteDataSource> meetings = meetings_;
  const QString code = code_;
  const quint64 number = order_.issue();
  QList<QJsonObject> guests;
  try {
    guests = co_await meetings->lobby(code);
  } catch (const ServerException& e) {
    if (!self) co_return;
    // 410 means the meeting is gone: the timer stops and the notice is told once, since expired_
    // blocks a second one. Other errors leave the last list in place for the next reload to
    // replace.
    if (e.statusCode() == 410 && !self->expired_) {
      self->expired_ = true;
      self->timer_->stop();
      Q_EMIT self->changed();
      Q_EMIT self->notice(L10n::t(QStringLiteral("meet_expired")), 8000);
    }
    co_return;
  } catch (...) {
    co_return;
  }
  // Reloads overlap (timer, gateway, buttons): a reply older than the one
  // shown would list a guest just admitted as waiting again.
  if (!self || !self->order_.take(number)) co_return;
  QList<QJsonObject> waiting;
  for (const QJsonObject& g : guests) {
    // A guest without the field, or with a value other than the boolean true, counts as waiting.
    if (g.value(QStringLiteral("admitted")) != QJsonValue(true)) waiting.append(g);
  }
  self->waiting_ = std::move(waiting);
  Q_EMIT self->changed();
}

QCoro::Task<bool> MeetingLobbyController::act(QCoro::Task<> request) {
  QPointer<MeetingLobbyController> self(this);
  QString message;
  try {
    co_await std::move(request);
    co_return true;
  } catch (const ServerException& e) {
    message = tServerError(e.message());
  } catch (...) {
    message = L10n::t(QStringLiteral("error_occurred"));
  }
  if (self) Q_EMIT self->notice(message, 4000);
  co_return false;
}

QCoro::Task<bool> MeetingLobbyController::admit(QString guestId) {
  QPointer<MeetingLobbyController> self(this);
  auto meetings = meetings_;
  const QString code = code_;
  const bool ok = co_await act(meetings->admit(code, guestId));
  // The reload follows a refusal too; the result still tells how the request itself went.
  if (self) co_await self->refresh();
  co_return ok;
}

QCoro::Task<bool> MeetingLobbyController::deny(QString guestId) {
  QPointer<MeetingLobbyController> self(this);
  auto meetings = meetings_;
  const QString code = code_;
  const bool ok = co_await act(meetings->deny(code, guestId));
  if (self) co_await self->refresh();
  co_return ok;
}

QCoro::Task<bool> MeetingLobbyController::kick(QString identity) {
  auto meetings = meetings_;
  const QString code = code_;
  // The room's own change updates the participant list.
  co_return co_await act(meetings->kick(code, identity));
}

QCoro::Task<bool> MeetingLobbyController::toggleLock() {
  QPointer<MeetingLobbyController> self(this);
  auto meetings = meetings_;
  const QString code = code_;
  // Fixed before the wait, so the answer stores what was asked: two quick clicks while unlocked
  // both ask for a lock, and neither undoes the other.
  const bool want = !locked_;
  const bool ok = co_await act(meetings->lock(code, want));
  if (ok && self) {
    self->locked_ = want;
    Q_EMIT self->changed();
  }
  co_return ok;
}

QCoro::Task<bool> MeetingLobbyController::end() {
  auto meetings = meetings_;
  const QString code = code_;
  co_return co_await act(meetings->end(code));
}

}  // namespace tavrune
