#include "features/community/members/presentation/controllers/members_controller.h"

#include "features/community/members/domain/usecases/members_usecases.h"
#include "features/community/members/members_providers.h"

namespace tavrune {

namespace {

// The flag rule: true when the success side is present.
template <typename UseCaseT, typename Params>
QCoro::Task<bool> succeeded(std::shared_ptr<UseCaseT> useCase, Params params) {
  const auto result = co_await useCase->call(std::move(params));
  co_return result.isRight();
}

}  // namespace

MembersController::MembersController(ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(container) {}

QCoro::Task<bool> MembersController::timeout(QString guildId, int minutes, QString username) {
  return succeeded(container_.read(timeoutMemberUseCaseProvider),
                   TimeoutMemberParams{std::move(guildId), std::move(username), minutes});
}

QCoro::Task<bool> MembersController::ban(QString guildId, QString reason, QString username) {
  return succeeded(container_.read(banMemberUseCaseProvider),
                   BanMemberParams{std::move(guildId), std::move(username), std::move(reason)});
}

QCoro::Task<bool> MembersController::unban(QString guildId, QString username) {
  return succeeded(container_.read(unbanMemberUseCaseProvider),
                   UnbanMemberParams{std::move(guildId), std::move(username)});
}

QCoro::Task<bool> MembersController::kick(QString guildId, QString username) {
  return succeeded(container_.read(kickMemberUseCaseProvider),
                   KickMemberParams{std::move(guildId), std::move(username)});
}

QCoro::Task<bool> MembersController::setRole(QString guildId, QString role, QString username) {
  return succeeded(container_.read(setMemberRoleUseCaseProvider),
                   SetMemberRoleParams{std::move(guildId), std::move(username), std::move(role)});
}

QCoro::Task<bool> MembersController::setNickname(QString guildId, QString nickname) {
  return succeeded(container_.read(setMemberNicknameUseCaseProvider),
                   SetMemberNicknameParams{std::move(guildId), std::move(nickname)});
}

QCoro::Task<bool> MembersController::transferOwnership(QString guildId, QString username) {
  return succeeded(container_.read(transferOwnershipUseCaseProvider),
                   TransferOwnershipParams{std::move(guildId), std::move(username)});
}

}  // namespace tavrune
