#include "features/chat/chat/presentation/controllers/chat_page_model.h"

#include "core/app_kernel/l10n.h"
#include "core/app_kernel/prefs.h"
#include "core/chat_source/channel_chat_source.h"
#include "core/chat_source/open_chat_key.h"
#include "core/format_helpers/merge_page.h"
#include "core/json/json_read.h"
#include "core/realtime/gateway_client.h"
#include "core/realtime/gw_event.h"
#include "core/time/clock.h"
#include "core/di/provider_container.h"
#include "features/chat/assistant/ai_assistant_providers.h"
#include "features/chat/assistant/presentation/controllers/ai_assistant_controller.h"
#include "features/chat/messages/domain/entities/chat_message.h"

#include <QPointer>

#include <algorithm>

namespace tavrune {

namespace {

// The newest page merged into the loaded records; kept records share their
// text with the old list, only the page's records are written anew.
MessageRecords mergedWith(const MessageRecords& loaded, const QList<QJsonObject>& page) {
  const QList<MergeSource> plan = mergePlan(
      loaded.size(),
      [&loaded](qsizetype i) { return loaded.hasNumericId(i) ? std::optional<qint64>(loaded.id(i)) : std::nullopt; },
      [&loaded](qsizetype i) { return loaded.isPending(i); }, page);
  MessageRecords merged;
  merged.reserve(plan.size());
  for (const MergeSource& source : plan) {
    if (source.fromPage) merged.append(page[source.index]);
    else merged.appendFrom(loaded, source.index);
  }
  return merged;
}

}  // namespace

ChatPageModel::ChatPageModel(Params params, QObject* parent) : QObject(parent), params_(std::move(params)) {
  source_ = params_.source ? params_.source : std::make_shared<ChannelChatSource>(params_.channelId, params_.name);
  Clock& clock = Clock::instance();
  reloadTimer_ = clock.createTimer(this);
  reloadTimer_->setSingleShot(true);
  typingTimer_ = clock.createTimer(this);
  typingTimer_->setSingleShot(true);
  highlightTimer_ = clock.createTimer(this);
  highlightTimer_->setSingleShot(true);
  connect(reloadTimer_, &Timer::timeout, this, [this] { load(); });
  connect(typingTimer_, &Timer::timeout, this, [this] {
    if (typing_.isEmpty()) return;
    typing_.clear();
    emit typingChanged();
  });
  connect(highlightTimer_, &Timer::timeout, this, [this] {
    highlightId_.reset();
    emit highlightChanged();
  });
}

ChatPageModel::~ChatPageModel() {
  disconnect(gwSub_);
  releaseOpenChatKey(conversationKey());
  Prefs::saveSets();
}

QString ChatPageModel::conversationKey() const { return source_->conversationKey(); }

bool ChatPageModel::isChannelMsg() const { return dynamic_cast<const ChannelChatSource*>(source_.get()) != nullptr; }

void ChatPageModel::start(GatewayClient* gateway) {
  openChatKey() = conversationKey();
  load();
  if (isChannelMsg()) loadAssistant();
  if (gateway) gwSub_ = connect(gateway, &GatewayClient::event, this, &ChatPageModel::handleEvent);
}

QCoro::Task<> ChatPageModel::load() {
  QPointer<ChatPageModel> self(this);
  const std::shared_ptr<ChatSource> source = source_;
  const quint64 ticket = ++loadsStarted_;
  try {
    std::optional<ChatPage> page = co_await source->load();
    if (!self) co_return;
    if (page && ticket > newestMerged_) {
      // More new messages than one page (a reconnect after a while): page
      // back until the answer meets what is loaded, so no hole stays between
      // the two. Past the bound the loaded list gives way to the pages read.
      QList<QJsonObject> fresh = page->messages;
      bool joined = true;
      if (const std::optional<qint64> newest = newestLoadedId(); newest && !fresh.isEmpty()) {
        joined = false;
        for (int pages = 0; pages <= kGapOlderPages; ++pages) {
          const std::optional<qint64> oldest = chat::hasNumericId(fresh.first())
                                                   ? std::optional<qint64>(chat::messageId(fresh.first()))
                                                   : std::nullopt;
          if (!oldest || *oldest <= *newest) {
            joined = true;
            break;
          }
          if (pages == kGapOlderPages) break;
          QList<QJsonObject> older = co_await source->loadOlder(*oldest);
          if (!self) co_return;
          older.removeIf([&oldest](const QJsonObject& m) { return !chat::hasNumericId(m) || chat::messageId(m) >= *oldest; });
          if (older.isEmpty()) {
            joined = true;  // the history begins here
            break;
          }
          older.append(fresh);
          fresh = std::move(older);
        }
      }
      // A later reload may have been merged while the older pages came.
      if (ticket > newestMerged_) {
        newestMerged_ = ticket;
        const bool atBottom = nearBottom_ ? nearBottom_() : true;
        const bool wasEmpty = messages_.isEmpty();
        MessageRecords merged = mergedWith(joined ? messages_ : MessageRecords{}, fresh);
        if (wasEmpty) lastReadId_ = page->lastReadId.value_or(0);
        emit messagesAboutToReset();
        messages_ = std::move(merged);
        if (atBottom && !wasEmpty && !messages_.isEmpty() && messages_.hasNumericId(messages_.size() - 1)) {
          lastReadId_ = std::max(lastReadId_, messages_.id(messages_.size() - 1));
        }
        emit messagesReset();
        emit readMarkerChanged();
        if (atBottom) emit scrollToBottomRequested(wasEmpty);
        source->markRead();
      }
    }
    QStringList names = co_await source->typingList();
    if (!self) co_return;
    addTypingNames(names);
  } catch (...) {
    // A failed reload keeps the list as it was; the next event loads again.
  }
  if (!self) co_return;
  if (!loaded_) {
    loaded_ = true;
    emit loadedChanged();
    if (params_.jumpTo) {
      const qint64 target = *params_.jumpTo;
      QMetaObject::invokeMethod(this, [this, target] { jumpToMessage(target); }, Qt::QueuedConnection);
    }
  }
}

QCoro::Task<> ChatPageModel::loadOlder() {
  if (loadingOlder_ || messages_.isEmpty()) co_return;
  const qint64 oldest = messages_.id(0);
  if (oldest <= 1) co_return;
  QPointer<ChatPageModel> self(this);
  const std::shared_ptr<ChatSource> source = source_;
  loadingOlder_ = true;
  try {
    QList<QJsonObject> older = co_await source->loadOlder(oldest);
    if (!self) co_return;
    if (!older.isEmpty()) {
      const int count = static_cast<int>(older.size());
      emit olderAboutToPrepend(count);
      messages_.prepend(older);
      loadingOlder_ = false;
      emit olderPrepended(count);
    }
  } catch (...) {
  }
  if (self) loadingOlder_ = false;
}

std::optional<qint64> ChatPageModel::newestLoadedId() const {
  for (qsizetype i = messages_.size() - 1; i >= 0; --i) {
    if (messages_.hasNumericId(i) && messages_.id(i) != 0) return messages_.id(i);
  }
  return std::nullopt;
}

void ChatPageModel::handleEvent(const GwEvent& event) {
  if (event.t == QLatin1String("INTERACTION_AUTOCOMPLETE") && autocompleteSink_ && autocompleteSink_(event.d)) return;
  if (event.t == QLatin1String("AI_ASSISTANT") && isChannelMsg() && event.c == params_.channelId) {
    assistant_ = ChannelAssistant::fromJson(event.d);
    emit assistantChanged();
    return;
  }
  if (event.t == QLatin1String("__ready") || source_->matches(event)) {
    patchFromEvent(event);
    gwRefresh();
    return;
  }
  if (event.t == QLatin1String("TYPING") && event.c == conversationKey()) {
    const QJsonValue user = event.d.value(QLatin1StringView("user"));
    if (!user.isString() || isOwnName(user.toString())) return;
    if (!typing_.contains(user.toString())) {
      typing_.append(user.toString());
      emit typingChanged();
    }
    typingTimer_->start(kTypingClearMs);
  }
}

void ChatPageModel::patchFromEvent(const GwEvent& event) {
  const std::optional<qint64> id = chat::eventMessageId(event.d);
  if (!id) return;
  const bool deletes = event.t.endsWith(QLatin1String("_DELETE"));
  if (!deletes && !event.t.endsWith(QLatin1String("_UPDATE"))) return;
  int row = -1;
  for (int i = 0; i < messages_.size(); ++i) {
    if (messages_.hasNumericId(i) && messages_.id(i) == *id) {
      row = i;
      break;
    }
  }
  if (row < 0) return;
  if (deletes) {
    emit messageAboutToBeRemoved(row);
    messages_.removeAt(row);
    emit messageRemoved(row);
    return;
  }
  QJsonObject record = messages_.at(row);
  const QJsonObject& d = event.d;
  if (d.contains(QLatin1StringView("text"))) record.insert(QStringLiteral("text"), json::text(d.value(QLatin1StringView("text"))));
  for (const char* key : {"pinned", "edited"}) {
    const QLatin1StringView k(key);
    if (d.contains(k)) record.insert(QString(k), json::isTrue(d.value(k)));
  }
  for (const char* key : {"embeds", "richEmbeds", "components"}) {
    const QLatin1StringView k(key);
    if (d.contains(k)) record.insert(QString(k), d.value(k));
  }
  messages_.replace(row, record);
  emit messagePatched(row);
}

void ChatPageModel::gwRefresh() { reloadTimer_->start(kReloadDebounceMs); }

bool ChatPageModel::isOwnName(const QString& name) const {
  // The service sends the name as the account spells it, so only that
  // spelling is the user's own; another spelling is somebody else typing.
  return name == params_.username;
}

void ChatPageModel::addTypingNames(const QStringList& names) {
  bool added = false;
  for (const QString& name : names) {
    if (name.isEmpty() || isOwnName(name) || typing_.contains(name)) continue;
    typing_.append(name);
    added = true;
  }
  if (!added) return;
  // The list reply is not followed by TYPING events of its own, so without
  // the timer these names would never leave.
  typingTimer_->start(kTypingClearMs);
  emit typingChanged();
}

QString ChatPageModel::typingLabel() const {
  if (typing_.size() == 1) return typing_[0] + QLatin1Char(' ') + L10n::t(QStringLiteral("is_typing"));
  if (typing_.size() == 2) {
    return typing_[0] + QStringLiteral(", ") + typing_[1] + QLatin1Char(' ') + L10n::t(QStringLiteral("are_typing"));
  }
  return L10n::t(QStringLiteral("several_typing"));
}

QList<QPair<QString, QString>> ChatPageModel::unreadTurns() const {
  QList<QPair<QString, QString>> turns;
  if (lastReadId_ < 1) return turns;
  for (qsizetype i = 0; i < messages_.size(); ++i) {
    if (messages_.id(i) <= lastReadId_ || messages_.isSystem(i)) continue;
    const QString text = chat::textOf(messages_.at(i), QLatin1StringView("text")).trimmed();
    if (text.isEmpty()) continue;
    turns.append({text, messages_.author(i)});
  }
  return turns;
}

bool ChatPageModel::unreadDividerAbove(int index) const {
  if (lastReadId_ < 1 || index < 0 || index >= messages_.size()) return false;
  if (messages_.id(index) <= lastReadId_) return false;
  return index == 0 || messages_.id(index - 1) <= lastReadId_;
}

int ChatPageModel::newBelowCount(const MessageRecords& records, qint64 marker) {
  if (marker < 1) return 0;
  int count = 0;
  for (qsizetype i = records.size() - 1; i >= 0; --i) {
    if (records.id(i) <= marker) break;
    if (!records.isSystem(i)) ++count;
  }
  return count;
}

QCoro::Task<bool> ChatPageModel::jumpToMessage(qint64 id) {
  QPointer<ChatPageModel> self(this);
  const auto indexOf = [this, id] {
    for (int i = 0; i < messages_.size(); ++i) {
      if (messages_.id(i) == id) return i;
    }
    return -1;
  };
  int row = indexOf();
  for (int pages = 0; row < 0 && pages < kJumpOlderPages; ++pages) {
    const qsizetype before = messages_.size();
    co_await loadOlder();
    if (!self) co_return false;
    if (messages_.size() == before) break;
    row = indexOf();
  }
  if (row < 0) {
    emit notice(QStringLiteral("msg_not_found"));
    co_return false;
  }
  emit jumpTargetReady(row);
  setHighlight(id);
  co_return true;
}

void ChatPageModel::setHighlight(qint64 id) {
  highlightId_ = id;
  highlightTimer_->start(kHighlightMs);
  emit highlightChanged();
}

void ChatPageModel::appendPending(const QJsonObject& entry) {
  emit pendingAboutToAppend();
  messages_.append(entry);
  emit pendingAppended();
  // One's own message is always brought into view.
  emit scrollToBottomRequested(false);
}

void ChatPageModel::removePending() {
  bool any = false;
  for (qsizetype i = 0; i < messages_.size() && !any; ++i) any = messages_.isPending(i);
  if (!any) return;
  emit messagesAboutToReset();
  messages_.removePending();
  emit messagesReset();
}

QCoro::Task<> ChatPageModel::loadAssistant() {
  QPointer<ChatPageModel> self(this);
  const auto controller = appContainer().read(aiAssistantControllerProvider);
  std::optional<ChannelAssistant> state = co_await controller->status(params_.channelId);
  if (!self || !state) co_return;
  assistant_ = *state;
  emit assistantChanged();
}

}  // namespace tavrune
