#pragma once

#include "features/voice/meetings/domain/meeting_streams.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace tavrune {

class MediaRoomClient;
class MeetingTile;

// Everyone in a meeting's media room as tiles: a grid of 1 to 3 columns by
// width, or one pinned stream large with the others in a strip below. The
// page rebuilds it on every change of its room; a build applies the
// listener's volume choices again and keeps each stream's tile.
class MeetingVideoGrid : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kGap = 8;
  static constexpr int kStripHeight = 104;
  static constexpr double kAspect = 1.6;

  MeetingVideoGrid(MediaRoomClient* room, QWidget* parent = nullptr);

  void setRoom(MediaRoomClient* room);
  MediaRoomClient* room() const { return room_; }
  void rebuild();

  const QList<MeetingStream>& streams() const { return streams_; }
  const QString& pinnedKey() const { return pinnedKey_; }
  void togglePin(const QString& key);
  // The stream shown large, or none.
  const MeetingStream* pinned() const { return pinnedStream(streams_, pinnedKey_); }
  int columns() const { return meetingGridColumns(width()); }
  MeetingTile* tileFor(const QString& key) const { return tiles_.value(key); }
  // Where the annotation layers of a presented screen go: the pinned share's
  // area, null while none is pinned.
  QWidget* presentedScreen() const;

 Q_SIGNALS:
  // A tap on another participant's tile.
  void volumeRequested(const QString& identity);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layOut();

  QPointer<MediaRoomClient> room_;
  QList<MeetingStream> streams_;
  QHash<QString, MeetingTile*> tiles_;
  QString pinnedKey_;
  QScrollArea* strip_;
  QWidget* stripContent_;
};

}  // namespace tavrune
