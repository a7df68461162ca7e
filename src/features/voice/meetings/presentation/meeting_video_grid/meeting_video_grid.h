#pragma once

#include "features/voice/meetings/domain/meeting_streams.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace tavrune {

class MediaRoomClient;
class MeetingAnnotationTransport;
class MeetingScreenTools;
class MeetingTile;
class PresentedScreenLayers;

// Everyone in a meeting's media room as tiles: a grid of 1 to 3 columns by
// width, or one pinned stream large with the others in a strip below. The
// page rebuilds it on every change of its room; a build applies the
// listener's volume choices again and keeps each stream's tile. A pinned
// screen share is the presented screen: its tool pill switches drawing on it
// and pointing at it, carried over the grid's room; only its presenter
// erases others' strokes and clears it.
class MeetingVideoGrid : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kGap = 8;
  static constexpr int kStripHeight = 104;
  static constexpr double kAspect = 1.6;

  MeetingVideoGrid(MediaRoomClient* room, QWidget* parent = nullptr);
  ~MeetingVideoGrid() override;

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
  // The pinned share's tile, null while none is pinned.
  QWidget* presentedScreen() const;
  // The drawing and pointer layers over the presented screen, and its tools;
  // null while no share is pinned.
  PresentedScreenLayers* presentedLayers() const { return layers_; }
  MeetingScreenTools* screenTools() const;
  bool drawing() const { return drawing_; }
  bool pointing() const { return pointing_; }
  void toggleDrawing();
  void togglePointing();

 Q_SIGNALS:
  // A tap on another participant's tile.
  void volumeRequested(const QString& identity);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layOut();
  // Layers and tools follow the pinned share: made for it, dropped with it.
  void placePresentedScreen();
  void placeLayers();
  void dropPresentedScreen();
  MeetingAnnotationTransport& transport();

  QPointer<MediaRoomClient> room_;
  QList<MeetingStream> streams_;
  QHash<QString, MeetingTile*> tiles_;
  QString pinnedKey_;
  QScrollArea* strip_;
  QWidget* stripContent_;
  // Made when a layer first needs it; it lives with the grid's room.
  MeetingAnnotationTransport* transport_ = nullptr;
  PresentedScreenLayers* layers_ = nullptr;
  QString layersKey_;
  MeetingScreenTools* tools_;
  bool drawing_ = false;
  bool pointing_ = false;
};

}  // namespace tavrune
