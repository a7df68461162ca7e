#pragma once

#include "core/voice_session/media_room_factory.h"
#include "features/voice/meetings/domain/meeting_ending.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class HttpClient;
class Timer;

// A visitor without an account in a meeting, from its link: the meeting's
// title and start, the join request with a name and consent, the wait in
// the lobby, and the call in a media room of its own. The client carries no
// session token; the guest id the service hands out is the credential, kept
// per meeting so that a returning guest is known again.
class GuestMeetingController : public QObject {
  Q_OBJECT
 public:
  enum class Stage { Form, Scheduled, Joining, Waiting, Connecting, InCall, Denied, Ended, NotFound };

  static constexpr qint64 kPollMs = 2000;
  static constexpr qint64 kRecheckMs = 15'000;
  static constexpr qint64 kCountdownSecs = 300;

  // A code that is not one the service gives out finds nothing and asks for
  // nothing.
  GuestMeetingController(QString code, std::shared_ptr<HttpClient> client, MediaRoomFactory rooms,
                         QObject* parent = nullptr);
  ~GuestMeetingController() override;

  const QString& code() const { return code_; }
  Stage stage() const { return stage_; }
  bool infoFailed() const { return infoFailed_; }
  const QString& title() const { return title_; }
  const std::optional<qint64>& startsAt() const { return startsAt_; }
  // A text to show under the form ("" for none).
  const QString& errorText() const { return errorText_; }
  const QString& guestId() const { return guestId_; }
  bool chair() const { return chair_; }
  MediaRoomClient* room() const { return room_.get(); }
  bool micOn() const { return micOn_; }
  bool camOn() const { return camOn_; }
  bool screenOn() const { return screenOn_; }
  const std::optional<qint64>& deadlineMs() const { return deadlineMs_; }
  bool polling() const;
  bool countdownTicking() const;
  // The countdown while the last five minutes run.
  std::optional<MeetingEndingBanner> endingBanner() const;

  QCoro::Task<> loadInfo();
  QCoro::Task<> join(QString name, bool consent);
  QCoro::Task<> pollOnce();
  QCoro::Task<> toggleMic();
  QCoro::Task<> toggleCam();
  // A source to share, or none to stop.
  QCoro::Task<> setScreenShare(std::optional<QString> sourceId);
  QCoro::Task<> leave();

  // The chair's door: guests still waiting, and letting one in or not.
  QCoro::Task<QList<QJsonObject>> waitingGuests();
  QCoro::Task<> answerGuest(QString guestId, bool admit);

  // The preference that keeps the guest id of a meeting.
  static QString guestKey(const QString& code);

 Q_SIGNALS:
  void changed();
  // A text key to show for a moment.
  void notice(const QString& key);

 private:
  void setStage(Stage stage);
  void rememberGuest(const QJsonObject& reply);
  void adoptDeadline(const QJsonObject& reply);
  void armDeadlineTicker();
  void stopPolling();
  QCoro::Task<> connectRoom(QJsonObject reply);
  QString path(const QString& tail) const;

  QString code_;
  std::shared_ptr<HttpClient> client_;
  MediaRoomFactory rooms_;
  Stage stage_ = Stage::Form;
  bool infoFailed_ = false;
  QString title_;
  std::optional<qint64> startsAt_;
  QString errorText_;
  QString guestId_;
  bool chair_ = false;
  std::unique_ptr<MediaRoomClient> room_;
  bool micOn_ = true;
  bool camOn_ = true;
  bool screenOn_ = false;
  std::optional<qint64> deadlineMs_;
  Timer* poll_ = nullptr;
  QPointer<Timer> deadlineTimer_;
  // The deadline's timer counts each second (the last five minutes) rather
  // than waiting for them.
  bool deadlineCounting_ = false;
};

}  // namespace tavrune
