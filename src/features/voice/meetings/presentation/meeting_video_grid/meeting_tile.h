#pragma once

#include "features/voice/meetings/domain/meeting_streams.h"

#include <QPointer>
#include <QWidget>

class QToolButton;

namespace tavrune {

class MediaRoomClient;
class VideoTileView;

// One stream of the meeting grid: the video (or the participant's initial),
// the label, a pin button and, for the others, the badge of the listener's
// own volume choice; a tap on another participant's tile asks for its
// volume sheet.
class MeetingTile : public QWidget {
  Q_OBJECT
 public:
  MeetingTile(MediaRoomClient* room, MeetingStream stream, QWidget* parent);

  void setStream(const MeetingStream& stream, bool pinned);
  const MeetingStream& stream() const { return stream_; }
  bool pinned() const { return pinned_; }
  VideoTileView* video() const { return video_; }
  QString label() const;

 Q_SIGNALS:
  void pinToggled(const QString& key);
  void volumeRequested(const QString& identity);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void refreshBadge();
  void describe();
  void place();

  QPointer<MediaRoomClient> room_;
  MeetingStream stream_;
  bool pinned_ = false;
  VideoTileView* video_ = nullptr;
  QToolButton* pin_;
  QToolButton* badge_;
};

}  // namespace tavrune
