#pragma once

#include "features/chat/assistant/domain/entities/channel_assistant.h"
#include "features/chat/messages/domain/entities/message_records.h"

#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace tavrune {

class ChatSource;
class GatewayClient;
class Timer;
struct GwEvent;

// The headless state of one open conversation: the loaded records (oldest
// first), paging, live patches from the gateway, the debounced reload, the
// typing line, the read marker and the jump search. Views watch its signals;
// nothing here knows about widgets. Scroll facts come in through probes set
// by the view (absent: the list counts as at its end).
class ChatPageModel : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kReloadDebounceMs = 250;
  static constexpr qint64 kTypingClearMs = 5'000;
  static constexpr qint64 kHighlightMs = 2'000;
  static constexpr int kJumpOlderPages = 15;
  // Older pages read to join a newest page to the loaded list.
  static constexpr int kGapOlderPages = 10;

  struct Params {
    QString channelId;  // "" for direct and group conversations
    QString name;
    QString username;
    std::shared_ptr<ChatSource> source;  // none: a channel source for channelId
    std::optional<qint64> jumpTo;
  };

  explicit ChatPageModel(Params params, QObject* parent = nullptr);
  ~ChatPageModel() override;

  // Publishes the conversation, starts the first load and listens to the
  // gateway (none: no live updates). Channel pages also load the assistant state.
  void start(GatewayClient* gateway);

  const MessageRecords& messages() const { return messages_; }
  qint64 lastReadId() const { return lastReadId_; }
  const QStringList& typing() const { return typing_; }
  bool loaded() const { return loaded_; }
  bool loadingOlder() const { return loadingOlder_; }
  std::optional<qint64> highlightId() const { return highlightId_; }
  const ChannelAssistant& assistant() const { return assistant_; }
  const QString& username() const { return params_.username; }
  const QString& channelId() const { return params_.channelId; }
  QString conversationKey() const;
  bool isChannelMsg() const;
  ChatSource& source() { return *source_; }
  // For requests that must outlive the page (the frame keeps the source alive).
  std::shared_ptr<ChatSource> sourceHandle() const { return source_; }

  // Whether the user was within 40 px of the end when a reload arrives.
  void setNearBottomProbe(std::function<bool()> probe) { nearBottom_ = std::move(probe); }
  // Where an INTERACTION_AUTOCOMPLETE payload goes; true when it was taken.
  void setAutocompleteSink(std::function<bool(const QJsonObject&)> sink) { autocompleteSink_ = std::move(sink); }

  QCoro::Task<> load();
  QCoro::Task<> loadOlder();
  void handleEvent(const GwEvent& event);
  void gwRefresh();

  QString typingLabel() const;
  QList<QPair<QString, QString>> unreadTurns() const;
  bool unreadDividerAbove(int index) const;
  static int newBelowCount(const MessageRecords& records, qint64 marker);
  int newBelowCount() const { return newBelowCount(messages_, lastReadId_); }

  // Finds the record, paging older history in (at most 15 pages); true and
  // jumpTargetReady when found, else the "msg_not_found" notice.
  QCoro::Task<bool> jumpToMessage(qint64 id);

  // The send path's optimistic entries.
  void appendPending(const QJsonObject& entry);
  void removePending();

 Q_SIGNALS:
  // Each change of the rows comes as a pair: the first before the records
  // change, the second after, so list models keep Qt's model contract.
  void messagesAboutToReset();
  void messagesReset();
  void olderAboutToPrepend(int count);
  void olderPrepended(int count);
  void pendingAboutToAppend();
  void pendingAppended();
  void messagePatched(int row);
  void messageAboutToBeRemoved(int row);
  void messageRemoved(int row);
  void typingChanged();
  void loadedChanged();
  void highlightChanged();
  void readMarkerChanged();
  void assistantChanged();
  void scrollToBottomRequested(bool settle);
  void jumpTargetReady(int row);
  void notice(const QString& textKey);

 private:
  void patchFromEvent(const GwEvent& event);
  std::optional<qint64> newestLoadedId() const;
  void addTypingNames(const QStringList& names);
  bool isOwnName(const QString& name) const;
  QCoro::Task<> loadAssistant();
  void setHighlight(qint64 id);

  Params params_;
  std::shared_ptr<ChatSource> source_;
  MessageRecords messages_;
  qint64 lastReadId_ = 0;
  QStringList typing_;
  bool loaded_ = false;
  bool loadingOlder_ = false;
  std::optional<qint64> highlightId_;
  ChannelAssistant assistant_;
  // Reloads can overlap; an answer to an earlier request that arrives after a
  // later one was merged would put back what the later one removed.
  quint64 loadsStarted_ = 0;
  quint64 newestMerged_ = 0;
  Timer* reloadTimer_ = nullptr;
  Timer* typingTimer_ = nullptr;
  Timer* highlightTimer_ = nullptr;
  QMetaObject::Connection gwSub_;
  std::function<bool()> nearBottom_;
  std::function<bool(const QJsonObject&)> autocompleteSink_;
};

}  // namespace tavrune
