#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

class QVBoxLayout;
class QToolButton;

namespace tavrune {

class GatewayClient;
class MeetingLobbyController;
class MeetingsRemoteDataSource;
class VoiceSession;

// The door of a meeting: the guests waiting with admit and deny, the others
// in the media room with kick, the lock, and the end of the meeting.
class MeetingLobbySheet : public QDialog {
  Q_OBJECT
 public:
  MeetingLobbySheet(VoiceSession& session, std::shared_ptr<MeetingsRemoteDataSource> meetings,
                    GatewayClient* gateway, QString code, QWidget* parent);

  MeetingLobbyController& controller() const { return *controller_; }

 private:
  void rebuild();
  void endMeeting();

  QPointer<VoiceSession> session_;
  MeetingLobbyController* controller_;
  QToolButton* lock_;
  QWidget* content_;
  QVBoxLayout* rows_;
};

// Opens the door of meeting `code` over `context`.
MeetingLobbySheet* showMeetingLobby(QWidget* context, VoiceSession& session,
                                    std::shared_ptr<MeetingsRemoteDataSource> meetings, GatewayClient* gateway,
                                    const QString& code);

}  // namespace tavrune
