#pragma once

#include "support/fake_service.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The stand-in's meetings: instant and scheduled ones with a guest lobby,
// the signed-in members who joined, the guests who asked in, and who holds
// the chair. Each meeting's paths exist once it does, so a code the service
// never gave out (or a guest id of another meeting) finds nothing.
namespace tavrune::testing {

struct MeetingGuest {
  QString id;
  QString name;
  bool admitted = false;
  bool denied = false;
};

struct StandInMeeting {
  QString code;
  QString creator;
  QString title;
  qint64 startsAt = 0;  // epoch seconds
  bool locked = false;
  bool ended = false;
  QStringList members;  // signed-in users who joined, the creator first
  QMap<QString, MeetingGuest> guests;  // by id, in the order they asked
  QString chairGuest;  // a guest the chair was handed to
  qint64 endsAt = 0;  // epoch seconds; 0: runs until someone ends it
  bool endingAnnounced = false;
  QString room() const { return QStringLiteral("meeting:") + code; }
};

// What the meetings need of the service around them.
struct MeetingRoomsEnv {
  // The signed-in user a request comes from, "" for none.
  std::function<QString(const RecordedRequest&)> caller;
  // One gateway event to each named user's connections.
  std::function<void(const QStringList& users, const QString& type, const QJsonObject& payload)> push;
  // "url" and "token" that let `identity` into the media room `room`, known
  // there by `name` ("" for the identity); none when the media server took
  // none.
  std::function<std::optional<QJsonObject>(const QString& identity, const QString& room, const QString& name)>
      mediaEntry;
  // The identity's way into the room is withdrawn (the meeting is over; a
  // member leaves on being told so).
  std::function<void(const QString& identity, const QString& room)> dropFromRoom;
  // The identity is put out of the room now, its connection ended, and its
  // way in withdrawn (kicked, or a guest whose meeting is over: a guest
  // learns of the end only so). Unset: `dropFromRoom`.
  std::function<void(const QString& identity, const QString& room)> putOut;
  std::function<qint64()> nowSecs;
};

class MeetingRooms {
 public:
  MeetingRooms(FakeService& service, MeetingRoomsEnv env);

  // While set, creating a meeting answers 503 (no media capacity).
  void setUnavailable(bool unavailable) { unavailable_ = unavailable; }
  // How long a meeting runs from its start (0: until ended), and how long
  // before its end the members hear "MEETING_ENDING".
  void setDuration(qint64 seconds, qint64 noticeSeconds = 60) {
    durationSecs_ = seconds;
    noticeSecs_ = noticeSeconds;
  }
  // Announces the coming end and ends what has run out; runs before every
  // request and on the owner's timer.
  void tick();
  const QMap<QString, StandInMeeting>& meetings() const { return *meetings_; }
  StandInMeeting* meeting(const QString& code);

  // Whether a code is one this service could have given out.
  static bool codeShaped(const QString& code);

 private:
  void addRoutes(const QString& code);
  void addGuestPoll(const QString& code, const QString& guestId);
  QJsonObject credentials(const StandInMeeting& m, const QString& identity, const QString& name = {}) const;
  void endMeeting(StandInMeeting& m, const QString& reason);
  void putOut(const QString& identity, const QString& room) const;

  FakeService& service_;
  MeetingRoomsEnv env_;
  bool unavailable_ = false;
  qint64 durationSecs_ = 0;
  qint64 noticeSecs_ = 60;
  std::shared_ptr<QMap<QString, StandInMeeting>> meetings_ = std::make_shared<QMap<QString, StandInMeeting>>();
};

}  // namespace tavrune::testing
