#pragma once

#include "features/voice/voice/domain/page/voice_page_layout.h"
#include "features/voice/voice/domain/page/voice_page_room.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QFrame;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace tavrune {

class ChannelGameHost;
class GatewayClient;
class VoiceActivityArea;
class VoiceCaptionStrip;
class VoiceCaptions;
class VoiceControlsBar;
class VoiceMemberBar;
class VoiceMemberMenu;
class VoiceChatDivider;
class VoiceSession;
class VoiceSideChat;
class VoiceVideoArea;
class WatchTogetherPanel;

// The page of a voice or stage channel: who is in the room, live captions,
// the video tiles beside the channel's text chat, the watch-together and
// game activities, and the controls. Creating it joins
// the channel (the session keeps a room it already has for it); closing it
// keeps the room. The page shows the session only while the session is in
// this channel, and offers to join again when it is not or the join failed.
class VoiceChannelPage : public QWidget {
  Q_OBJECT
 public:
  struct Params {
    QString channelId;
    QString channelName;
    QString username;
    QString token;
    QString guildName;
    QString afkChannelId;
    int afkTimeoutMin = 5;
    bool isStage = false;
    bool embedded = true;
    // A call's or meeting's room is entered through its call or meeting,
    // not as a channel: the page offers no join of its own for it.
    bool joinable = true;
    // Called once, after the event in hand, when the room of this channel
    // ended while the page is embedded (whoever ended it).
    std::function<void()> onLeave;
  };

  VoiceChannelPage(Params params, VoiceSession& session, GatewayClient* gateway, QWidget* parent = nullptr);

  const Params& params() const { return params_; }
  VoicePageRoom room() const;
  // Whether the page's width counts as wide (the pane toggles, not the chat sheet).
  bool wide() const { return width() >= kWideWidth; }
  bool showVideo() const { return showVideo_; }
  bool showChat() const { return showChat_; }
  double chatWidth() const { return chatWidth_; }

  static constexpr int kWideWidth = VoicePageLayoutSizes::kWideWidth;

 Q_SIGNALS:
  void profileRequested(const QString& name, const QString& channelId);
  void pushRequested(const QString& location);
  // The page's own leave control was used on a page of its own (not embedded).
  void closeRequested();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void joinChannel();
  void onSession();
  void refresh();
  void leaveEmbedded();
  void layoutPanes();
  void toggleVideoPane();
  void toggleChatPane();
  void dragChatDivider(int dx);
  void openSoundboard();
  void openWhiteboard();
  QCoro::Task<> startWatchTogether();

  Params params_;
  // The row's height the panes were last laid out for.
  int laidOutRowHeight_ = -1;
  QPointer<VoiceSession> session_;
  VoiceCaptions* captions_;
  VoiceMemberBar* memberBar_;
  VoiceMemberMenu* memberMenu_;
  VoiceCaptionStrip* captionStrip_;
  QPushButton* rejoin_;
  QHBoxLayout* mainRow_;
  ChannelGameHost* game_;
  VoiceVideoArea* video_;
  VoiceChatDivider* chatDivider_;
  QWidget* chatPane_;
  QVBoxLayout* paneColumn_;
  QFrame* paneVideoLine_;
  VoiceSideChat* sideChat_;
  QFrame* activityDivider_;
  WatchTogetherPanel* watchPanel_;
  VoiceActivityArea* activityArea_;
  VoiceControlsBar* controls_ = nullptr;
  bool showVideo_ = true;
  bool showChat_ = true;
  double chatWidth_ = VoicePageLayoutSizes::kChatStartWidth;
  bool askingWatch_ = false;
  bool wasInChannel_ = false;
  bool leaveQueued_ = false;
};

}  // namespace tavrune
