#pragma once

#include "features/chat/chat/presentation/controllers/composer_tools.h"

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLabel;
class QHBoxLayout;
class QToolButton;

namespace tavrune {

class ChatComposerModel;
class ChatComposerRow;
class ChatPageActions;
class ChatPageModel;
class ChatSource;
class ChannelTools;
class ComponentInteractions;
class GatewayClient;
class PollCards;
class SlashCommandBar;
class SlashController;
class SlashPickerPanel;
class SuggestionPanel;
struct ComponentPress;
struct PollTap;
class JumpToLatestButton;
class MessageListView;
class MessageOpsController;
class Spinner;
class VoiceNoteController;
class VoiceRecordingBar;

// The chat page of a guild text channel, a direct or a group conversation:
// header, the painted message list with its jump control and drop overlay,
// typing line, reply bar and the composer (or the lock notice).
class TextChannelPage : public QWidget {
  Q_OBJECT
 public:
  struct Params {
    QString channelId;  // "" for conversations
    QString name;
    QString username;
    QString token;
    QString topic;
    bool embedded = false;
    std::optional<QString> lockReason;
    std::shared_ptr<ChatSource> source;  // none: the channel's own source
    std::optional<qint64> jumpTo;
    GatewayClient* gateway = nullptr;  // none: no live updates
    bool isVoiceChat = false;  // the text chat of a voice channel
  };

  explicit TextChannelPage(Params params, QWidget* parent = nullptr);
  ~TextChannelPage() override;

  ChatPageModel& model() { return *model_; }
  ChatComposerModel& composer() { return *composer_; }
  ChatPageActions& actions() { return *actions_; }
  SlashController& slash() { return *slash_; }
  ComponentInteractions& components() { return *components_; }
  ChannelTools& tools() { return *tools_; }
  PollCards& polls() { return *polls_; }
  MessageListView* list() const { return list_; }
  VoiceNoteController& voiceNotes() { return *voice_; }
  ConversationKind kind() const { return kind_; }
  // What the message menus offer; public so the page's tests read the same table.
  void runMessageAction(const QString& action, const QJsonObject& record);

 Q_SIGNALS:
  // A location to push over this page (the thread list).
  void pushRequested(const QString& location);
  // The profile card of a user named in the page (an author); in a guild
  // channel `channelId` names it, so the card offers the channel's user apps.
  void profileRequested(const QString& username, const QString& channelId);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildHeader();
  QWidget* buildMessageArea();
  void refreshState();
  void refreshReplyBar();
  void placeOverlays();
  void placeJumpControl();
  void runTool(ComposerTool::Id tool);
  void sendPickedGif();
  void sendPickedSticker();
  void pasteImage();
  void refreshRecording();
  void showNotice(const QString& textKey);
  void pickReaction(qint64 messageId);
  void react(qint64 messageId, QString emoji);
  void editMessage(qint64 messageId, const QString& text);
  // Asks which channel of the user's guilds, then forwards the message there.
  void forwardMessage(qint64 messageId);
  void scheduleMessage();
  void viewScheduled();
  void createPoll();
  void loadSavedIds();
  bool handleComposerKey(int key, Qt::KeyboardModifiers modifiers);
  // Bot commands, components and polls of the page (text_channel_page_bots.cpp).
  void buildBotParts();
  void refreshSlashHint();
  void pressComponent(const ComponentPress& press);
  QCoro::Task<> tapPoll(PollTap tap);
  QCoro::Task<> reportMessage(QJsonObject record);
  // The header's conversation tools (text_channel_page_tools.cpp).
  void refreshHeaderTools();
  void showPins();
  void searchMessages();
  void catchUp();
  void aiSheet();
  void purge();
  void openThreads();

  Params params_;
  ConversationKind kind_ = ConversationKind::Channel;
  std::unique_ptr<ChatPageModel> model_;
  std::unique_ptr<ChatComposerModel> composer_;
  std::unique_ptr<ChatPageActions> actions_;
  std::unique_ptr<VoiceNoteController> voice_;
  std::shared_ptr<MessageOpsController> ops_;
  std::unique_ptr<SlashController> slash_;
  std::unique_ptr<ChannelTools> tools_;
  QToolButton* assistantButton_ = nullptr;
  QToolButton* catchUpButton_ = nullptr;
  ComponentInteractions* components_ = nullptr;
  PollCards* polls_ = nullptr;
  SlashPickerPanel* slashPicker_ = nullptr;
  SuggestionPanel* suggestionPanel_ = nullptr;
  SlashCommandBar* slashBar_ = nullptr;
  QSet<qint64> savedIds_;
  QWidget* messageArea_ = nullptr;
  MessageListView* list_ = nullptr;
  Spinner* spinner_ = nullptr;
  QLabel* emptyLabel_ = nullptr;
  JumpToLatestButton* latest_ = nullptr;
  QWidget* dropOverlay_ = nullptr;
  QLabel* typingLabel_ = nullptr;
  QWidget* replyBar_ = nullptr;
  QLabel* replyLabel_ = nullptr;
  ChatComposerRow* composerRow_ = nullptr;
  bool shownOnce_ = false;
  VoiceRecordingBar* recordingBar_ = nullptr;
};

}  // namespace tavrune
