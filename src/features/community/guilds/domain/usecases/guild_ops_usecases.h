/*
 * Wraps the guild operations other than listing, creating and joining as single-call use cases.
 * GuildsController reads one from the container, calls it and gets the repository's task back as
 * is: nothing here awaits, catches or changes a result. Operations with two arguments pack them
 * into a record, because `call` takes one value. GuildsUseCaseBase is a private base, so callers
 * reach `call` but not the repository.
 */
#pragma once

#include "features/community/guilds/domain/usecases/guilds_usecase_base.h"

#include <optional>

namespace tavrune {

// No cursor and an empty cursor are different values: {"g1", nullopt} does not equal {"g1", ""}.
struct MembersPageParams {
  QString guildId;
  std::optional<QString> cursor;  // none for the first page
  bool operator==(const MembersPageParams&) const = default;
};

struct LeaveGuildParams {
  QString guildId;
  // With the default, a record holding just a guild id means leaving.
  bool deleteGuild = false;  // true deletes the guild, false leaves it
  bool operator==(const LeaveGuildParams&) const = default;
};

struct BoostGuildParams {
  QString guildId;
  // This is the state before the request, so pass true for a guild that is already boosted.
  bool boosted = false;  // the guild's current `boosted` value
  bool operator==(const BoostGuildParams&) const = default;
};

class DiscoverGuilds : public UseCase<QList<QJsonObject>, QString>, GuildsUseCaseBase {
 public:
  using GuildsUseCaseBase::GuildsUseCaseBase;
  QCoro::Task<Result<QList<QJsonObject>>> call(QString query) override { return repository_->discoverGuilds(query); }
};

class GetGuildMembers : public UseCase<QList<QJsonObject>, QString>, GuildsUseCaseBase {
 public:
  using GuildsUseCaseBase::GuildsUseCaseBase;
  QCoro::Task<Result<QList<QJsonObject>>> call(QString guildId) override { return repository_->getMembers(guildId); }
};

class GetGuildMembersPage : public UseCase<QJsonObject, MembersPageParams>, GuildsUseCaseBase {
 public:
  using GuildsUseCaseBase::GuildsUseCaseBase;
  QCoro::Task<Result<QJsonObject>> call(MembersPageParams params) override {
    return repository_->getMembersPage(params.guildId, params.cursor);
  }
};

class GetGuildInvites : public UseCase<QList<GuildInvite>, QString>, GuildsUseCaseBase {
 public:
  using GuildsUseCaseBase::GuildsUseCaseBase;
  QCoro::Task<Result<QList<GuildInvite>>> call(QString guildId) override { return repository_->getInvites(guildId); }
};

class GetGuildBans : public UseCase<QList<Ban>, QString>, GuildsUseCaseBase {
 public:
  using GuildsUseCaseBase::GuildsUseCaseBase;
  QCoro::Task<Result<QList<Ban>>> call(QString guildId) override { return repository_->getBans(guildId); }
};

// GuildsController::markRead() ignores this result, so callers that need to know of a failure must
// look at it here.
class MarkGuildRead : public UseCase<Unit, QString>, GuildsUseCaseBase {
 public:
  using GuildsUseCaseBase::GuildsUseCaseBase;
  QCoro::Task<VoidResult> call(QString guildId) override { return repository_->markRead(guildId); }
};

class LeaveOrDeleteGuild : public UseCase<Unit, LeaveGuildParams>, GuildsUseCaseBase {
 public:
  using GuildsUseCaseBase::GuildsUseCaseBase;
  QCoro::Task<VoidResult> call(LeaveGuildParams params) override {
    return repository_->leaveOrDelete(params.guildId, params.deleteGuild);
  }
};

// A failure is still visible in this result; GuildsController::boost() replaces it with an empty
// object and 0.
class BoostGuild : public UseCase<PostJsonResult, BoostGuildParams>, GuildsUseCaseBase {
 public:
  using GuildsUseCaseBase::GuildsUseCaseBase;
  QCoro::Task<Result<PostJsonResult>> call(BoostGuildParams params) override {
    return repository_->boost(params.guildId, params.boosted);
  }
};

}  // namespace tavrune
