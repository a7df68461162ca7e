#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

class QWidget;

namespace tavrune {

class MeetingsRemoteDataSource;
class Router;
class VoiceSession;

// What the entry flows need: the service, the one media-room session and
// the router the meeting page opens on.
struct MeetingEntryEnv {
  std::shared_ptr<MeetingsRemoteDataSource> meetings;
  VoiceSession* voice = nullptr;
  Router* router = nullptr;
  QString webBase;
  QString username;
};

// The rail's meetings button: start now, schedule, or the user's meetings.
void showMeetingMenu(QWidget* context, MeetingEntryEnv env);
// The same menu for the signed-in app: its data source, voice session,
// router and user. The app hands it to the frame's rail.
void showAppMeetingMenu(QWidget* context);
// Creates an instant meeting, joins its media room and opens its page; a
// second start while one runs is ignored.
QCoro::Task<> startMeeting(QWidget* context, MeetingEntryEnv env);
// Asks for a day (from today to 30 days on) and a time, creates a meeting
// that starts then and shows its link; nobody joins it now. A start that is
// not ahead does nothing.
QCoro::Task<> scheduleMeeting(QWidget* context, MeetingEntryEnv env);
// The dialog of a meeting just scheduled: its start and its link to copy.
void showScheduledMeeting(QWidget* context, const QString& link, qint64 startsAt);
// Lists the user's meetings to copy a link or join one.
void showMyMeetings(QWidget* context, MeetingEntryEnv env);
QCoro::Task<> joinExistingMeeting(QWidget* context, MeetingEntryEnv env, QString code);
// Brings the meeting's page to the front: back to it where it is open
// further down, else opened on top.
void openMeetingRoom(Router& router, const QString& code);

// Whether a start-now attempt is running (tests).
bool meetingStartBusy();

}  // namespace tavrune
