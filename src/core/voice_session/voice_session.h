#pragma once

#include "core/voice_session/media_room_client.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace tavrune {

class GatewayClient;
class HttpClient;

// The process-wide owner of the one media room the client can be in. It
// fetches room credentials from the service, keeps "activeVoice" for the
// rejoin after a restart, drives the microphone (push-to-talk or voice
// activity) and marks AppSettings.inVoice while the room is connected.
// Changes are announced by changed(), coalesced to one per event-loop turn.
class VoiceSession : public QObject {
  Q_OBJECT
 public:
  using RoomFactory = std::function<std::unique_ptr<MediaRoomClient>()>;
  using ClientSource = std::function<std::shared_ptr<HttpClient>()>;

  static constexpr int kDefaultAfkTimeoutMin = 5;
  static constexpr qint64 kQuitLeaveLimitMs = 3000;

  // Empty arguments: the process gateway, LoopbackMediaRoom, and the shared
  // HTTP client of appContainer.
  explicit VoiceSession(GatewayClient* gateway = nullptr, RoomFactory roomFactory = {},
                        ClientSource clientSource = {}, QObject* parent = nullptr);
  ~VoiceSession() override;

  static VoiceSession& instance();

  // --- State ---
  // A room exists and a channel is set (also while connecting).
  bool connected() const;
  MediaRoomClient* room() const { return room_.get(); }
  // The room while its connection is up, else null; the settings page
  // switches devices on it and ignores failures.
  RoomDeviceControl* connectedRoom() const;
  const QString& channelId() const { return channelId_; }
  const QString& channelName() const { return channelName_; }
  const QString& guildName() const { return guildName_; }
  const QString& username() const { return username_; }
  bool isStage() const { return isStage_; }
  const QString& afkChannelId() const { return afkChannelId_; }
  int afkTimeoutMin() const { return afkTimeoutMin_; }
  // "connecting", "connected", or "" (idle, or errorText says why).
  const QString& statusKey() const { return statusKey_; }
  const QString& errorText() const { return errorText_; }
  bool leaving() const { return leaving_; }
  bool micOn() const { return micOn_; }
  bool camOn() const { return camOn_; }
  bool screenOn() const { return screenOn_; }
  bool deafened() const { return deafened_; }
  bool pttHeld() const { return pttHeld_; }
  const QString& lastLeftChannelId() const { return lastLeftChannelId_; }

  // --- Rooms ---
  // Enters a voice or stage channel; joining the channel one is in does nothing.
  QCoro::Task<> join(QString channelId, QString channelName, QString guildName, QString token, QString username,
                     bool isStage = false, QString afkChannelId = {}, int afkTimeoutMin = kDefaultAfkTimeoutMin);
  QCoro::Task<> leave();
  // Last words before the process exits: POST "/voice/leave" within 3 s.
  QCoro::Task<> leaveForQuit();
  // Rejoins the channel kept in "activeVoice" when a session is stored.
  QCoro::Task<> autoRejoinAfterRestart();

  // --- Microphone ---
  // A push-to-talk edge from the native key hook.
  void onNativePtt(bool down);
  QCoro::Task<> pttDown();
  QCoro::Task<> pttUp();
  // Applies the push-to-talk mode (AppSettings.ptt) to an open microphone.
  QCoro::Task<> applyInputMode();
  // Restarts an open microphone with the current capture options.
  QCoro::Task<> reapplyMic();

  void setRoomFactory(RoomFactory factory);

 Q_SIGNALS:
  void changed();

 private:
  QCoro::Task<> connectRoom();
  QCoro::Task<> setUpMicrophone(MediaRoomClient* room);
  void teardown();
  void onRoomConnected();
  void setPtt(bool down);
  void resetRoomFlags();
  void sendLeave(const QString& channelId);
  std::shared_ptr<HttpClient> client() const;
  GatewayClient& gateway() const;
  void notify();

  QPointer<GatewayClient> gateway_;
  RoomFactory roomFactory_;
  ClientSource clientSource_;
  std::unique_ptr<MediaRoomClient> room_;

  QString channelId_;
  QString channelName_;
  QString guildName_;
  QString username_;
  QString token_;
  bool isStage_ = false;
  QString afkChannelId_;
  int afkTimeoutMin_ = kDefaultAfkTimeoutMin;
  bool premium_ = false;

  QString statusKey_;
  QString errorText_;
  bool leaving_ = false;
  int reconnectAttempts_ = 0;
  bool notifyScheduled_ = false;

  bool micOn_ = true;
  bool camOn_ = false;
  bool screenOn_ = false;
  bool deafened_ = false;
  bool pttHeld_ = false;

  QString lastLeftChannelId_;
  QDateTime lastLeftAt_;
};

}  // namespace tavrune
