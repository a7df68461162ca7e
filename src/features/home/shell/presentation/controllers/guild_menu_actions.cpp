#include "features/home/shell/presentation/controllers/guild_menu_actions.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/server_error_text.h"
#include "core/di/provider_container.h"
#include "core/error/failure.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"
#include "features/chat/message_ops/message_ops_providers.h"
#include "features/chat/message_ops/presentation/controllers/message_ops_controller.h"
#include "features/home/shell/domain/guild_menu.h"
#include "features/home/shell/presentation/controllers/home_shell_controller.h"
#include "features/home/shell/shell_providers.h"

namespace tavrune {

GuildMenuActions::GuildMenuActions(HomeShellController& shell, ProviderContainer* container, QObject* parent)
    : QObject(parent), shell_(&shell), container_(container) {}

QCoro::Task<> GuildMenuActions::leaveOrDelete(QString guildId, bool deleteGuild) {
  if (!container_) co_return;
  QPointer<GuildMenuActions> self(this);
  auto controller = container_->read(guildsControllerProvider);
  std::optional<Failure> failure;
  try {
    QCoro::Task<> request = controller->leaveOrDelete(guildId, deleteGuild);
    co_await request;
  } catch (const Failure& f) {
    failure = f;
  } catch (...) {
    failure = Failure{};
  }
  if (!self) co_return;
  if (failure) {
    Q_EMIT snackRequested(tServerError(failure->message, QStringLiteral("error_short")));
  } else {
    Q_EMIT navigateRequested(QStringLiteral("/"));
  }
  if (self && shell_) shell_->load();
}

QCoro::Task<> GuildMenuActions::markRead(QString guildId) {
  if (!container_) co_return;
  QPointer<GuildMenuActions> self(this);
  auto controller = container_->read(guildsControllerProvider);
  QCoro::Task<> request = controller->markRead(guildId);
  co_await request;
  if (self && shell_) shell_->load();
}

void GuildMenuActions::setFolder(const QString& guildId, const QString& answer) {
  if (!applyGuildFolder(AppSettings::serverFolder, guildId, answer)) return;
  if (!shell_) return;
  shell_->notifyViews();
  shell_->pushGuildFolders();
}

QCoro::Task<> GuildMenuActions::join(QString code) {
  code = code.trimmed();
  if (code.isEmpty() || !container_) co_return;
  QPointer<GuildMenuActions> self(this);
  auto controller = container_->read(guildsControllerProvider);
  std::optional<QString> failureText;
  QString joined;
  try {
    QCoro::Task<QString> request = controller->join(code);
    joined = co_await request;
  } catch (const Failure& f) {
    failureText = f.message;
  } catch (...) {
    failureText = QString();
  }
  if (!self) co_return;
  if (failureText) Q_EMIT snackRequested(tServerError(*failureText, QStringLiteral("bad_invite")));
  // A guild joined opens at once, so the user lands where its talk is
  // rather than on the frame they were in; its channels come with the load.
  if (failureText || joined.isEmpty() || !shell_) {
    if (shell_) shell_->load();
    co_return;
  }
  QPointer<HomeShellController> shell(shell_);
  QCoro::Task<> reload = shell->load();
  co_await reload;
  if (!self || !shell) co_return;
  QString location = QStringLiteral("/channels/") + joined;
  for (const Guild& g : shell->guilds()) {
    if (g.id() != joined) continue;
    for (const GuildChannel& c : g.channels()) {
      if (c.isText()) {
        location += QLatin1Char('/') + c.id();
        break;
      }
    }
  }
  Q_EMIT navigateRequested(location);
}

QCoro::Task<> GuildMenuActions::create(QString name, QString templateValue) {
  name = name.trimmed();
  if (name.isEmpty() || !container_) co_return;
  QPointer<GuildMenuActions> self(this);
  auto controller = container_->read(guildsControllerProvider);
  std::optional<QString> failureText;
  try {
    QCoro::Task<> request = controller->create(name, templateValue);
    co_await request;
  } catch (const Failure& f) {
    failureText = f.message;
  } catch (...) {
    failureText = QString();
  }
  if (!self) co_return;
  if (failureText) Q_EMIT snackRequested(tServerError(*failureText, QStringLiteral("error_occurred")));
  if (self && shell_) shell_->load();
}

QCoro::Task<std::optional<QList<QJsonObject>>> GuildMenuActions::search(QString guildId, QString query) {
  query = query.trimmed();
  if (query.isEmpty() || !container_) co_return std::nullopt;
  auto ops = container_->read(messageOpsControllerProvider);
  QCoro::Task<std::optional<QList<QJsonObject>>> request = ops->search(guildId, query);
  co_return co_await request;
}

}  // namespace tavrune
