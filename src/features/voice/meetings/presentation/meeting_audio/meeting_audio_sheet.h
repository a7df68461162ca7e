#pragma once

#include "core/voice_session/media_room_client.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QSlider;
class QToolButton;

namespace tavrune {

// The listener's own volume for one other participant: the voice with a
// mute, and the screen-share sound where they send one. Follows every
// change of the choices.
class MeetingAudioSheet : public QWidget {
  Q_OBJECT
 public:
  MeetingAudioSheet(MediaRoomClient* room, ParticipantInfo participant, QWidget* parent = nullptr);

  QSlider* voiceSlider() const { return voice_; }
  QSlider* screenSlider() const { return screen_; }

 private:
  void refresh();

  QPointer<MediaRoomClient> room_;
  ParticipantInfo participant_;
  QToolButton* mute_;
  QSlider* voice_;
  QLabel* voicePercent_;
  QSlider* screen_ = nullptr;
  QLabel* screenPercent_ = nullptr;
};

// The sheet over `context`'s window.
void showMeetingAudioSheet(QWidget* context, MediaRoomClient* room, const ParticipantInfo& participant);
// The sheet of `room`'s remote participant `identity`; none once they left or
// without a room.
void showMeetingAudioSheetFor(QWidget* context, MediaRoomClient* room, const QString& identity);

// "37%": a volume as a whole percentage.
QString meetingVolumePercent(double volume);

}  // namespace tavrune
