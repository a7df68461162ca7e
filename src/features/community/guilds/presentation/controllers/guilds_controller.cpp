/*
 * Keeps the guild list as observable state and runs the guild operations for its callers. Loads go
 * through loadIntoState(), which awaits the use case and publishes data or an error. create() and
 * join() reload that state after success, while the read operations return their value and leave
 * it alone. Failed results become exceptions, except that load() only records them in the state,
 * markRead() drops them and boost() returns a substitute. The controller may be destroyed during a
 * wait, so a QPointer is tested before its members are used again.
 */
#include "features/community/guilds/presentation/controllers/guilds_controller.h"

#include "features/community/guilds/domain/usecases/create_guild.h"
#include "features/community/guilds/domain/usecases/get_guilds.h"
#include "features/community/guilds/domain/usecases/guild_ops_usecases.h"
#include "features/community/guilds/domain/usecases/join_guild.h"
#include "features/community/guilds/guilds_providers.h"

#include <QPointer>

namespace tavrune {

// Parameter records are built before each co_await: g++ 12 destroys a braced
// temporary inside a co_await expression twice.

GuildsController::GuildsController(ProviderContainer& container, EventRecorder recordEvent, QObject* parent)
    : NotifierBase(parent), container_(container), recordEvent_(std::move(recordEvent)) {}

// Both members are set before the signal, so a listener reading them sees a matching pair.
void GuildsController::setState(State state, std::optional<Failure> failure) {
  state_ = std::move(state);
  failure_ = std::move(failure);
  Q_EMIT changed();
}

// Reports the failure as a return value and leaves the choice to the caller: load() ignores it,
// refresh() throws it.
QCoro::Task<std::optional<Failure>> GuildsController::loadIntoState() {
  QPointer<GuildsController> self(this);
  auto useCase = container_.read(getGuildsUseCaseProvider);
  const auto result = co_await useCase->call(NoParams{});
  // With the controller gone there is no state to update, but the outcome is still returned, so a
  // waiting refresh() can throw.
  if (!self) co_return result.isLeft() ? std::optional<Failure>(result.failure()) : std::nullopt;
  if (result.isLeft()) {
    setState(State::error(result.failure().message), result.failure());
    co_return result.failure();
  }
  // Passing nullopt clears the failure left by an earlier load.
  setState(State::data(result.value()), std::nullopt);
  co_return std::nullopt;
}

QCoro::Task<> GuildsController::load() { co_await loadIntoState(); }

QCoro::Task<> GuildsController::refresh() {
  if (auto failure = co_await loadIntoState()) throw *failure;
}

// Gives the current list straight to the caller without touching the state or emitting changed().
QCoro::Task<QList<Guild>> GuildsController::fetchFresh() {
  auto useCase = container_.read(getGuildsUseCaseProvider);
  auto result = co_await useCase->call(NoParams{});
  if (result.isLeft()) throw result.failure();
  co_return result.value();
}

QCoro::Task<> GuildsController::create(QString name, QString templateKey) {
  QPointer<GuildsController> self(this);
  auto useCase = container_.read(createGuildUseCaseProvider);
  const CreateGuildParams params{name, templateKey};
  const auto result = co_await useCase->call(params);
  if (result.isLeft()) throw result.failure();
  // Only the creation itself can throw a failure. If the guild is created and the reload then
  // fails, the caller sees success and the state holds the error.
  if (self) co_await self->loadIntoState();
}

QCoro::Task<QString> GuildsController::join(QString inviteCode) {
  QPointer<GuildsController> self(this);
  auto useCase = container_.read(joinGuildUseCaseProvider);
  const auto result = co_await useCase->call(inviteCode);
  if (result.isLeft()) throw result.failure();
  // Runs only after a successful join, and the event is recorded before the reload, so a failing
  // reload does not lose it. The guild's id is returned even if the controller is gone.
  if (self) {
    if (recordEvent_) recordEvent_(QStringLiteral("server_join"));
    co_await self->loadIntoState();
  }
  co_return result.value();
}

namespace {

// The throw rule of the read operations.
template <typename T, typename UseCaseT, typename Params>
QCoro::Task<T> valueOrThrow(std::shared_ptr<UseCaseT> useCase, Params params) {
  // `useCase` is a parameter and so lives in the coroutine frame, which keeps it alive through the
  // wait. No controller member is used here, so the reads need no QPointer.
  auto result = co_await useCase->call(std::move(params));
  if (result.isLeft()) throw result.failure();
  co_return std::move(result.value());
}

}  // namespace

QCoro::Task<QList<QJsonObject>> GuildsController::discover(QString query) {
  return valueOrThrow<QList<QJsonObject>>(container_.read(discoverGuildsUseCaseProvider), std::move(query));
}

QCoro::Task<QList<QJsonObject>> GuildsController::getMembers(QString guildId) {
  return valueOrThrow<QList<QJsonObject>>(container_.read(getGuildMembersUseCaseProvider), std::move(guildId));
}

QCoro::Task<QJsonObject> GuildsController::getMembersPage(QString guildId, std::optional<QString> cursor) {
  // The record is built outside any co_await expression, so the rule on braced temporaries holds
  // here too.
  return valueOrThrow<QJsonObject>(container_.read(getGuildMembersPageUseCaseProvider),
                                   MembersPageParams{std::move(guildId), std::move(cursor)});
}

QCoro::Task<QList<GuildInvite>> GuildsController::getInvites(QString guildId) {
  return valueOrThrow<QList<GuildInvite>>(container_.read(getGuildInvitesUseCaseProvider), std::move(guildId));
}

QCoro::Task<QList<Ban>> GuildsController::getBans(QString guildId) {
  return valueOrThrow<QList<Ban>>(container_.read(getGuildBansUseCaseProvider), std::move(guildId));
}

QCoro::Task<> GuildsController::markRead(QString guildId) {
  auto useCase = container_.read(markGuildReadUseCaseProvider);
  // The result is dropped, so the caller cannot tell a failed request from a successful one.
  co_await useCase->call(guildId);
}

QCoro::Task<> GuildsController::leaveOrDelete(QString guildId, bool deleteGuild) {
  auto useCase = container_.read(leaveOrDeleteGuildUseCaseProvider);
  const LeaveGuildParams params{guildId, deleteGuild};
  const auto result = co_await useCase->call(params);
  // Success does not reload the list, so the guild stays in the state until the next load; callers
  // that want it gone call refresh().
  if (result.isLeft()) throw result.failure();
}

QCoro::Task<PostJsonResult> GuildsController::boost(QString guildId, bool boosted) {
  auto useCase = container_.read(boostGuildUseCaseProvider);
  const BoostGuildParams params{guildId, boosted};
  const auto result = co_await useCase->call(params);
  // A failure does not throw: the caller gets an empty object with 0 and has to check for that.
  co_return result.isRight() ? result.value() : PostJsonResult{QJsonObject{}, 0};
}

}  // namespace tavrune
