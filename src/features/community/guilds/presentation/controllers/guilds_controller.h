#pragma once

#include "core/di/async_value.h"
#include "core/di/provider_container.h"
#include "core/error/failure.h"
#include "core/network/read_list.h"
#include "features/community/guilds/data/models/ban.h"
#include "features/community/guilds/data/models/guild_invite.h"
#include "features/community/guilds/domain/entities/guild.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tavrune {

// The signed-in user's guild list for the whole client, and the guild-level
// operations. Operations that fail throw the Failure value itself; callers
// catch `const Failure&` and show its message. Use cases are read from the
// container at the moment of each call.
class GuildsController : public NotifierBase {
  Q_OBJECT
 public:
  using State = AsyncValue<QList<Guild>>;
  // Records an analytics event by name.
  using EventRecorder = std::function<void(const QString& name)>;

  GuildsController(ProviderContainer& container, EventRecorder recordEvent, QObject* parent = nullptr);

  const State& state() const { return state_; }
  // The failure the error state holds; none unless the state is an error.
  const std::optional<Failure>& failure() const { return failure_; }
  // The loaded list; empty while no data is present.
  QList<Guild> currentGuilds() const { return state_.hasData() ? state_.value() : QList<Guild>{}; }

  // The first load; the provider starts it on first read.
  QCoro::Task<> load();
  // Loads again into the state (no loading step); an error is also thrown.
  QCoro::Task<> refresh();
  // Loads without touching the state.
  QCoro::Task<QList<Guild>> fetchFresh();
  // On success the list is loaded again; a failure of that reload lands in
  // the state, not in the caller.
  QCoro::Task<> create(QString name, QString templateKey = {});
  // The joined guild's id (may be empty); records "server_join" and reloads.
  QCoro::Task<QString> join(QString inviteCode);

  QCoro::Task<QList<QJsonObject>> discover(QString query);
  QCoro::Task<QList<QJsonObject>> getMembers(QString guildId);
  QCoro::Task<QJsonObject> getMembersPage(QString guildId, std::optional<QString> cursor = std::nullopt);
  QCoro::Task<QList<GuildInvite>> getInvites(QString guildId);
  QCoro::Task<QList<Ban>> getBans(QString guildId);

  // Never reports a failure: a missed read marker is harmless.
  QCoro::Task<> markRead(QString guildId);
  // Throws the failure, so a refused leave or delete does not read as done.
  // The caller reloads the list itself.
  QCoro::Task<> leaveOrDelete(QString guildId, bool deleteGuild);
  // The reply pair; (empty object, 0) on failure. The caller reads the status.
  QCoro::Task<PostJsonResult> boost(QString guildId, bool boosted);

 private:
  // Loads and stores the outcome; returns the failure, if any.
  QCoro::Task<std::optional<Failure>> loadIntoState();
  void setState(State state, std::optional<Failure> failure);

  ProviderContainer& container_;
  EventRecorder recordEvent_;
  State state_ = State::loading();
  std::optional<Failure> failure_;
};

}  // namespace tavrune
