#include "features/chat/chat/presentation/controllers/channel_tools.h"

#include "core/app_kernel/l10n.h"
#include "core/chat_source/chat_source.h"
#include "features/chat/assistant/domain/entities/channel_assistant.h"
#include "features/chat/chat/presentation/controllers/chat_page_model.h"
#include "features/chat/message_ops/presentation/controllers/message_ops_controller.h"
#include "core/di/provider_container.h"
#include "core/error/exceptions.h"
#include "features/chat/assistant/ai_assistant_providers.h"
#include "features/chat/assistant/presentation/controllers/ai_assistant_controller.h"

#include <QUrl>

namespace tavrune {

ChannelTools::ChannelTools(ChatPageModel& page, std::shared_ptr<MessageOpsController> ops, QObject* parent)
    : QObject(parent), page_(&page), ops_(std::move(ops)) {}

QCoro::Task<std::optional<QList<QJsonObject>>> ChannelTools::loadPins() {
  if (!page_) co_return std::nullopt;
  const std::shared_ptr<ChatSource> source = page_->sourceHandle();
  try {
    QCoro::Task<QList<QJsonObject>> loading = source->pins();
    QList<QJsonObject> pins = co_await std::move(loading);
    co_return pins;
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
}

QCoro::Task<bool> ChannelTools::unpin(qint64 messageId) {
  if (!page_ || messageId == 0) co_return false;
  QPointer<ChannelTools> self(this);
  const std::shared_ptr<ChatSource> source = page_->sourceHandle();
  bool ok = false;
  try {
    QCoro::Task<bool> writing = source->setPinned(messageId, false);
    ok = co_await std::move(writing);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!self || !page_) co_return ok;
  page_->load();
  if (!ok) emit notice(QStringLiteral("error_short"));
  co_return ok;
}

std::optional<QString> ChannelTools::searchQuery(const QString& typed) {
  const QString query = typed.trimmed();
  if (query.isEmpty()) return std::nullopt;
  return query;
}

QCoro::Task<QList<QJsonObject>> ChannelTools::search(QString query) {
  if (!page_) co_return {};
  const std::shared_ptr<ChatSource> source = page_->sourceHandle();
  try {
    QCoro::Task<QList<QJsonObject>> searching = source->search(query);
    QList<QJsonObject> found = co_await std::move(searching);
    co_return found;
  } catch (const std::exception&) {
    co_return {};
  }
}

QString ChannelTools::searchHeading(const QString& query, int count) {
  return QStringLiteral("🔍 \"") + query + QStringLiteral("\" — ") + QString::number(count) + QLatin1Char(' ') +
         L10n::t(QStringLiteral("results_word"));
}

QCoro::Task<std::optional<CatchUpSummary>> ChannelTools::catchUp() {
  if (!page_) co_return std::nullopt;
  QList<CatchUpTurn> turns;
  for (const auto& [text, user] : page_->unreadTurns()) turns.append(CatchUpTurn{user, text});
  if (turns.isEmpty()) {
    emit notice(QStringLiteral("catchup_nothing"));
    co_return std::nullopt;
  }
  QPointer<ChannelTools> self(this);
  emit waitingChanged(true);
  const int sent = static_cast<int>(turns.size());
  const auto source = appContainer().read(aiAssistantRemoteDataSourceProvider);
  CatchUpResult reply;
  std::optional<QString> failure;
  try {
    reply = co_await source->catchUp(std::move(turns));
  } catch (const std::exception& e) {
    failure = errorText(e);
  }
  if (!self) co_return std::nullopt;
  emit waitingChanged(false);
  if (!page_) co_return std::nullopt;
  if (failure) {
    emit notice(catchUpFailureKey(*failure));
    co_return std::nullopt;
  }
  co_return CatchUpSummary{sent, reply.redacted, reply.summary};
}

QString ChannelTools::catchUpFailureKey(const QString& error) {
  return error.contains(QLatin1String("no_key")) ? QStringLiteral("catchup_no_key") : QStringLiteral("error_occurred");
}

std::optional<QString> ChannelTools::summonNoticeKey(const std::optional<QString>& result) {
  if (!result || *result == QLatin1String("cancelled")) return std::nullopt;
  return aiaErrorKey(*result);
}

QCoro::Task<std::optional<QString>> ChannelTools::summon(QString scope, bool speech) {
  if (!page_) co_return QStringLiteral("cancelled");
  QPointer<ChannelTools> self(this);
  const auto controller = appContainer().read(aiAssistantControllerProvider);
  std::optional<QString> result = co_await controller->summon(page_->channelId(), scope, speech);
  // The page's assistant changes with the AI_ASSISTANT event, not here.
  if (self) {
    if (const std::optional<QString> key = summonNoticeKey(result)) emit notice(*key);
  }
  co_return result;
}

QCoro::Task<std::optional<QString>> ChannelTools::dismiss() {
  if (!page_) co_return std::nullopt;
  QPointer<ChannelTools> self(this);
  const auto controller = appContainer().read(aiAssistantControllerProvider);
  std::optional<QString> result = co_await controller->dismiss(page_->channelId());
  if (self && result) emit notice(dismissNoticeKey(*result));
  co_return result;
}

QString ChannelTools::dismissNoticeKey(const QString& error) {
  if (error == QLatin1String("only the summoner or the server owner can dismiss")) return QStringLiteral("aia_err_dismiss");
  return aiaErrorKey(error);
}

QCoro::Task<bool> ChannelTools::purge() {
  if (!page_ || !ops_) co_return false;
  QPointer<ChannelTools> self(this);
  const std::shared_ptr<MessageOpsController> ops = ops_;
  QCoro::Task<bool> purging = ops->purge(page_->channelId());
  const bool ok = co_await std::move(purging);
  if (!self || !page_) co_return ok;
  emit notice(ok ? QStringLiteral("purged") : QStringLiteral("no_perm"));
  // Whatever came of it, the list shows what the service now holds.
  page_->load();
  co_return ok;
}

QString ChannelTools::threadsLocation(const QString& channelId, const QString& name) {
  return QStringLiteral("/channel/") + channelId + QStringLiteral("/threads?name=") +
         QString::fromUtf8(QUrl::toPercentEncoding(name));
}

}  // namespace tavrune
