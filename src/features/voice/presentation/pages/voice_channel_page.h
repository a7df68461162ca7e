#pragma once

#include "features/voice/domain/page/voice_page_room.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;

namespace tavrune {

class GatewayClient;
class VoiceCaptionStrip;
class VoiceCaptions;
class VoiceControlsBar;
class VoiceMemberBar;
class VoiceMemberMenu;
class VoiceSession;
class VoiceVideoArea;

// The page of a voice or stage channel: who is in the room, live captions,
// the video tiles, the channel's games and the controls. Creating it joins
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
  ~VoiceChannelPage() override;

  const Params& params() const { return params_; }
  VoicePageRoom room() const;
  // Whether the page's width counts as wide (the pane toggles, not the chat sheet).
  bool wide() const { return width() >= kWideWidth; }

  static constexpr int kWideWidth = 700;

 Q_SIGNALS:
  void profileRequested(const QString& name, const QString& channelId);
  void pushRequested(const QString& location);
  // The page's own leave control was used on a page of its own (not embedded).
  void closeRequested();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void joinChannel();
  void onSession();
  void refresh();
  void leaveEmbedded();
  void releaseView();

  Params params_;
  QPointer<VoiceSession> session_;
  VoiceCaptions* captions_;
  VoiceMemberBar* memberBar_;
  VoiceMemberMenu* memberMenu_;
  VoiceCaptionStrip* captionStrip_;
  QPushButton* rejoin_;
  VoiceVideoArea* video_;
  VoiceControlsBar* controls_ = nullptr;
  bool wasInChannel_ = false;
  bool leaveQueued_ = false;
  bool viewClaimed_ = false;
};

}  // namespace tavrune
