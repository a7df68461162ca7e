#include "features/chat/chat/presentation/controllers/chat_composer_model.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/prefs.h"
#include "core/chat_source/chat_source.h"
#include "core/format_helpers/text_helpers.h"
#include "core/network/http_client.h"
#include "core/time/clock.h"
#include "features/chat/assistant/domain/entities/channel_assistant.h"
#include "features/chat/chat/presentation/controllers/chat_page_model.h"
#include "features/chat/chat/presentation/controllers/composer_suggestions.h"
#include "core/di/provider_container.h"
#include "features/chat/assistant/ai_assistant_providers.h"
#include "features/chat/assistant/presentation/controllers/ai_assistant_controller.h"
#include "features/chat/messages/domain/entities/chat_message.h"

#include <QPointer>

namespace tavrune {

namespace {

QString chatTypeOf(const QString& key) {
  if (key.startsWith(QLatin1String("dm:"))) return QStringLiteral("dm");
  if (key.startsWith(QLatin1String("group:"))) return QStringLiteral("group");
  return QStringLiteral("channel");
}

QString sendRefusalKey(const PostJsonResult& result) {
  if (result.status == 403 && result.json.value(QLatin1StringView("error")).toString() == QLatin1String("automod_blocked")) {
    return QStringLiteral("automod_blocked_msg");
  }
  if (result.status == 429) return QStringLiteral("slowmode_wait");
  return QStringLiteral("an_error");
}

// A post that failed after its page closed: the text goes back into the
// conversation's stored draft, in front of anything typed after it left.
// `storedAtSend` is what the draft held when the post went out.
void keepUnsentDraft(const QString& key, const QString& failed, const QString& storedAtSend) {
  const QString now = AppSettings::drafts.value(key, QString());
  const QString typedSince = now == storedAtSend ? QString() : now;
  AppSettings::drafts.insert(key, typedSince.isEmpty() ? failed : failed + QLatin1Char('\n') + typedSince);
  Prefs::saveSets();
}

}  // namespace

ChatComposerModel::ChatComposerModel(ChatPageModel& page, QObject* parent) : QObject(parent), page_(page) {}

void ChatComposerModel::saveDraftsSoon() {
  if (!draftSave_) {
    draftSave_ = Clock::instance().createTimer(this);
    draftSave_->setSingleShot(true);
    connect(draftSave_, &Timer::timeout, this, [] { Prefs::saveSets(); });
  }
  draftSave_->start(kDraftSaveDelayMs);
}

void ChatComposerModel::restoreDraft() { placeText(AppSettings::drafts.value(page_.conversationKey(), QString())); }

void ChatComposerModel::placeText(const QString& text, int caret) {
  text_ = text;
  selStart_ = selEnd_ = caret < 0 ? static_cast<int>(text.size()) : caret;
  emit textReplaced(text_, selStart_);
}

void ChatComposerModel::setSelection(int selStart, int selEnd) {
  selStart_ = selStart;
  selEnd_ = selEnd;
}

void ChatComposerModel::setReplyTo(std::optional<QJsonObject> record) {
  replyTo_ = std::move(record);
  emit replyChanged();
}

void ChatComposerModel::userEdited(const QString& text, int selStart, int selEnd) {
  text_ = text;
  selStart_ = selStart;
  selEnd_ = selEnd;
  computeSuggestions();
  if (slashActive_ && slashActive_()) return;
  const QString key = page_.conversationKey();
  if (text.isEmpty()) AppSettings::drafts.remove(key);
  else AppSettings::drafts.insert(key, text);
  saveDraftsSoon();
  const qint64 now = Clock::instance().nowMs();
  if (!lastTypingSentMs_ || now - *lastTypingSentMs_ > kTypingEveryMs) {
    lastTypingSentMs_ = now;
    page_.source().sendTyping();
  }
}

QCoro::Task<> ChatComposerModel::send() {
  const QString trimmed = text_.trimmed();
  if (trimmed.isEmpty()) co_return;
  QPointer<ChatComposerModel> self(this);
  const QString key = page_.conversationKey();
  placeText(QString());
  // The stored draft stays until the service took the message: a quit, a
  // crash or a closed page while it is on its way keeps the text.
  const QString storedAtSend = AppSettings::drafts.value(key, QString());
  const std::optional<QJsonObject> target = replyTo_;
  const QString nonce = newNonce();
  replyTo_.reset();
  emit replyChanged();
  page_.appendPending(chat::pendingEntry(page_.username(), trimmed, target));

  ChatSendOptions options;
  if (target && chat::hasNumericId(*target)) {
    options.replyTo = QJsonObject{{QStringLiteral("id"), chat::messageId(*target)}};
  }
  // Taken now: a successful post still asks the assistant after the page closed.
  std::optional<QString> question;
  if (page_.assistant().active && page_.isChannelMsg()) question = chat::assistantQuestionOf(trimmed);
  const QString channelId = page_.channelId();
  const std::shared_ptr<ChatSource> source = page_.sourceHandle();
  const EventLog log = eventLog_;

  PostJsonResult result;
  bool unreachable = false;
  try {
    result = co_await source->send(trimmed, nonce, options);
  } catch (const TransportError&) {
    unreachable = true;
  }
  if (unreachable || result.status != 200) {
    if (!self) {
      keepUnsentDraft(key, trimmed, storedAtSend);
      co_return;
    }
    putBackFailedText(trimmed);
    AppSettings::drafts.insert(key, text_);
    Prefs::saveSets();
    page_.removePending();
    emit notice(unreachable ? QStringLiteral("error_short") : sendRefusalKey(result));
    co_return;
  }
  // Text typed while the post was out is the draft now.
  if (AppSettings::drafts.value(key, QString()) == storedAtSend) AppSettings::drafts.remove(key);
  if (log) log(QStringLiteral("message_send"), QVariantMap{{QStringLiteral("chat_type"), chatTypeOf(key)}});
  if (self) page_.load();
  if (!question) co_return;
  const auto controller = appContainer().read(aiAssistantControllerProvider);
  std::optional<QString> failure = co_await controller->ask(channelId, *question);
  // The service answers with an error code; the user gets its words.
  if (failure && self) emit notice(aiaErrorKey(*failure));
}

void ChatComposerModel::putBackFailedText(const QString& failed) {
  // The failed text goes in front of whatever was typed since, so neither is lost.
  if (text_.isEmpty()) {
    placeText(failed);
    return;
  }
  const QString joined = failed + QLatin1Char('\n') + text_;
  placeText(joined);
}

QCoro::Task<> ChatComposerModel::submitEdit(qint64 messageId, QString text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) co_return;
  QPointer<ChatComposerModel> self(this);
  const std::shared_ptr<ChatSource> source = page_.sourceHandle();
  bool ok = false;
  try {
    ok = co_await source->edit(messageId, trimmed);
  } catch (...) {
    ok = false;
  }
  if (!self) co_return;
  page_.load();
  if (!ok) emit notice(QStringLiteral("error_short"));
}

std::optional<QJsonObject> ChatComposerModel::lastEditableOwnMessage() const {
  const MessageRecords& list = page_.messages();
  for (qsizetype i = list.size() - 1; i >= 0; --i) {
    if (list.author(i) != page_.username()) continue;
    if (list.isSystem(i) || list.isPending(i) || list.id(i) <= 0) continue;
    return list.at(i);
  }
  return std::nullopt;
}

void ChatComposerModel::setSuggestions(QStringList items, bool emoji) {
  suggestingEmoji_ = emoji;
  suggestions_ = std::move(items);
  suggestionIndex_ = 0;
  emit suggestionsChanged();
}

void ChatComposerModel::clearSuggestions() {
  if (suggestions_.isEmpty()) return;
  suggestions_.clear();
  suggestionIndex_ = 0;
  emit suggestionsChanged();
}

void ChatComposerModel::computeSuggestions() {
  if (slashHandOver_ && slashHandOver_()) {
    clearSuggestions();
    return;
  }
  const int caret = chat::suggestionCaret(text_, selStart_, selEnd_);
  const std::optional<chat::SuggestionQuery> q = chat::suggestionQueryOf(text_.left(caret));
  if (!q) {
    clearSuggestions();
    return;
  }
  if (q->emoji) {
    setSuggestions(chat::emojiSuggestions(q->query), true);
    return;
  }
  ensureMentionMembers();
  QStringList authors;
  const MessageRecords& records = page_.messages();
  for (qsizetype i = 0; i < records.size(); ++i) authors.append(records.author(i));
  setSuggestions(chat::mentionSuggestions(q->query, mentionMembers_, authors, page_.username()), false);
}

void ChatComposerModel::moveSuggestion(int delta) {
  if (suggestions_.isEmpty()) return;
  const int n = static_cast<int>(suggestions_.size());
  suggestionIndex_ = ((suggestionIndex_ + delta) % n + n) % n;
  emit suggestionsChanged();
}

void ChatComposerModel::applySuggestion(const QString& suggestion) {
  const std::optional<chat::ComposerEdit> edit =
      chat::applySuggestionTo(text_, selStart_, selEnd_, suggestion, suggestingEmoji_);
  if (!edit) return;
  placeText(edit->text, edit->caret);
  clearSuggestions();
}

void ChatComposerModel::insertEmoji(const QString& insert) {
  const chat::ComposerEdit edit = chat::insertIntoComposer(text_, selStart_, selEnd_, insert);
  placeText(edit.text, edit.caret);
}

void ChatComposerModel::ensureMentionMembers() {
  if (!mentionMembers_.isEmpty() || loadingMentionMembers_ || !memberFetch_) return;
  std::optional<QCoro::Task<QStringList>> fetch = memberFetch_();
  if (!fetch) return;
  loadingMentionMembers_ = true;
  fetchMentionMembers(std::move(*fetch));
}

QCoro::Task<> ChatComposerModel::fetchMentionMembers(QCoro::Task<QStringList> fetch) {
  QPointer<ChatComposerModel> self(this);
  QStringList names;
  try {
    names = co_await fetch;
  } catch (...) {
  }
  if (!self) co_return;
  loadingMentionMembers_ = false;
  names.removeAll(QString());
  if (names.isEmpty()) co_return;
  mentionMembers_ = names;
  computeSuggestions();
}

}  // namespace tavrune
