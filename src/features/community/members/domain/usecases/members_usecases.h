/*
 * Defines one use case for each member operation, together with the parameter struct it takes. A
 * caller fills the struct and passes it to call(), which unpacks it into the matching repository
 * method and returns that method's task. No values are checked on the way, so limits on minutes,
 * roles or names must be kept elsewhere.
 */
#pragma once

#include "core/usecases/usecase.h"
#include "features/community/members/domain/repositories/members_repository.h"

#include <memory>

namespace tavrune {

struct TimeoutMemberParams {
  QString guildId;
  QString username;
  // The default is 0, which lifts a timeout; a caller that means to set one must fill this in.
  int minutes = 0;
  // Compares field by field, so a field added later joins the comparison by itself. The same holds
  // for the other parameter structs.
  bool operator==(const TimeoutMemberParams&) const = default;
};

struct BanMemberParams {
  QString guildId;
  QString username;
  // Stays empty when no reason is given; the ban is still sent.
  QString reason;
  bool operator==(const BanMemberParams&) const = default;
};

struct KickMemberParams {
  QString guildId;
  QString username;
  bool operator==(const KickMemberParams&) const = default;
};

struct SetMemberRoleParams {
  QString guildId;
  QString username;
  // A plain text that is passed on as it is; a misspelled role is not caught here.
  QString role;
  bool operator==(const SetMemberRoleParams&) const = default;
};

struct SetMemberNicknameParams {
  QString guildId;
  QString nickname;
  bool operator==(const SetMemberNicknameParams&) const = default;
};

struct TransferOwnershipParams {
  QString guildId;
  QString username;
  bool operator==(const TransferOwnershipParams&) const = default;
};

// Has the same fields as KickMemberParams but is a type of its own, so parameters for one
// operation cannot be handed to the other by mistake.
struct UnbanMemberParams {
  QString guildId;
  QString username;
  bool operator==(const UnbanMemberParams&) const = default;
};

// Holds the repository of a members use case; each only forwards to it.
class MembersUseCaseBase {
 public:
  explicit MembersUseCaseBase(std::shared_ptr<MembersRepository> repository) : repository_(std::move(repository)) {}

 protected:
  // Shared ownership keeps the repository alive as long as a use case holds it.
  std::shared_ptr<MembersRepository> repository_;
};

// The second base is inherited privately, since a class defaults to that: the repository stays an
// inner detail, and callers see only the UseCase side. The inherited constructor takes the
// repository. The other use cases are built the same way.
class TimeoutMember : public UseCase<Unit, TimeoutMemberParams>, MembersUseCaseBase {
 public:
  using MembersUseCaseBase::MembersUseCaseBase;
  // Not a coroutine: it returns the repository's task directly, so the parameters must be passed
  // by value or copied further down, as p ends with this call.
  QCoro::Task<VoidResult> call(TimeoutMemberParams p) override {
    return repository_->timeout(p.guildId, p.username, p.minutes);
  }
};

class BanMember : public UseCase<Unit, BanMemberParams>, MembersUseCaseBase {
 public:
  using MembersUseCaseBase::MembersUseCaseBase;
  QCoro::Task<VoidResult> call(BanMemberParams p) override { return repository_->ban(p.guildId, p.username, p.reason); }
};

class UnbanMember : public UseCase<Unit, UnbanMemberParams>, MembersUseCaseBase {
 public:
  using MembersUseCaseBase::MembersUseCaseBase;
  QCoro::Task<VoidResult> call(UnbanMemberParams p) override { return repository_->unban(p.guildId, p.username); }
};

class KickMember : public UseCase<Unit, KickMemberParams>, MembersUseCaseBase {
 public:
  using MembersUseCaseBase::MembersUseCaseBase;
  QCoro::Task<VoidResult> call(KickMemberParams p) override { return repository_->kick(p.guildId, p.username); }
};

class SetMemberRole : public UseCase<Unit, SetMemberRoleParams>, MembersUseCaseBase {
 public:
  using MembersUseCaseBase::MembersUseCaseBase;
  QCoro::Task<VoidResult> call(SetMemberRoleParams p) override {
    return repository_->setRole(p.guildId, p.username, p.role);
  }
};

class SetMemberNickname : public UseCase<Unit, SetMemberNicknameParams>, MembersUseCaseBase {
 public:
  using MembersUseCaseBase::MembersUseCaseBase;
  // The struct has no username to forward.
  QCoro::Task<VoidResult> call(SetMemberNicknameParams p) override {
    return repository_->setNickname(p.guildId, p.nickname);
  }
};

class TransferOwnership : public UseCase<Unit, TransferOwnershipParams>, MembersUseCaseBase {
 public:
  using MembersUseCaseBase::MembersUseCaseBase;
  QCoro::Task<VoidResult> call(TransferOwnershipParams p) override {
    return repository_->transferOwnership(p.guildId, p.username);
  }
};

}  // namespace tavrune
