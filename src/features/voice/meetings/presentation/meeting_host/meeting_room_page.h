#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLabel;
class QStackedWidget;

namespace tavrune {

class GatewayClient;
class MeetingsRemoteDataSource;
class Timer;
class VoiceControlButton;
class VoiceSession;
class MeetingVideoGrid;
struct GwEvent;

// The page of a signed-in participant in a meeting. The media room is the
// session's: closing the page keeps the participant in the meeting (the
// return pill brings it back); leaving, ending or handing the chair over
// leave it. The page closes itself once the room it showed is gone.
class MeetingRoomPage : public QWidget {
  Q_OBJECT
 public:
  MeetingRoomPage(VoiceSession& session, std::shared_ptr<MeetingsRemoteDataSource> meetings,
                  GatewayClient* gateway, QString code, QString link, QString username, QWidget* parent = nullptr);
  ~MeetingRoomPage() override;

  const QString& code() const { return code_; }
  // The countdown's text ("" while none shows) and whether it is red.
  QString endingText() const;
  bool endingFinal() const;
  bool endingTickerRunning() const;

  void onGatewayEvent(const GwEvent& event);
  void showShareDialog();
  void showLeaveOptions();
  void openLobby();
  MeetingVideoGrid* grid() const { return grid_; }

 Q_SIGNALS:
  // Closes the page; the participant stays in the meeting.
  void backRequested();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();
  void onVoice();
  bool roomUp() const;
  void refreshEnding();
  void retry();
  QCoro::Task<> retryJoin();
  QCoro::Task<> confirmAndEnd();
  QCoro::Task<> handOverAndLeave();
  QCoro::Task<> toggleScreen();
  // Shows the note of a guest waiting, or takes it away once none waits.
  QCoro::Task<> tellLobby();
  void close();

  QPointer<VoiceSession> session_;
  std::shared_ptr<MeetingsRemoteDataSource> meetings_;
  QPointer<GatewayClient> gateway_;
  QString code_;
  QString link_;
  QString username_;
  QStackedWidget* body_;
  QWidget* connecting_;
  QWidget* failed_;
  QLabel* failedText_;
  QLabel* banner_;
  MeetingVideoGrid* grid_;
  VoiceControlButton* mic_;
  VoiceControlButton* cam_;
  VoiceControlButton* screen_;
  Timer* ticker_ = nullptr;
  std::optional<qint64> deadlineMs_;
  bool wasConnected_ = false;
  bool retrying_ = false;
  bool sharedOnce_ = false;
  bool closing_ = false;
  int lobbyAsks_ = 0;
  QPointer<QWidget> lobbySnack_;
};

}  // namespace tavrune
