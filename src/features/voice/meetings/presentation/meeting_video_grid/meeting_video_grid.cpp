/*
 * Turns the room's participants into tiles keyed by stream, lays them out, and keeps drawing
 * layers over a pinned screen share. rebuild reads the room into streams_, matches tiles_ to it by
 * key and ends in layOut; pinning and resizing enter at layOut. Each path through layOut finishes
 * in placePresentedScreen, because the layers and the tool pill take their position from the
 * tile's final geometry. The layers use a transport bound to the room, so they are deleted before
 * it, and it before another room's is made.
 */
#include "features/voice/meetings/presentation/meeting_video_grid/meeting_video_grid.h"

#include "core/voice_session/media_room_client.h"
#include "features/voice/annotation/data/meeting_annotation_transport.h"
#include "features/voice/annotation/presentation/presented_screen_layers.h"
#include "features/voice/meetings/presentation/controllers/meeting_audio.h"
#include "features/voice/meetings/presentation/meeting_video_grid/meeting_screen_tools.h"
#include "features/voice/meetings/presentation/meeting_video_grid/meeting_tile.h"
#include "features/voice/voice/presentation/views/video_tile_view.h"

#include <QScrollArea>
#include <QSet>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace tavrune {

MeetingVideoGrid::MeetingVideoGrid(MediaRoomClient* room, QWidget* parent) : QWidget(parent), room_(room) {
  setObjectName(QStringLiteral("meeting_video_grid"));
  strip_ = new QScrollArea(this);
  strip_->setObjectName(QStringLiteral("meeting_strip"));
  strip_->setFrameShape(QFrame::NoFrame);
  strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  strip_->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
  // The strip shows the grid's own background between its tiles.
  stripContent_ = new QWidget;
  strip_->setWidget(stripContent_);
  strip_->viewport()->setAutoFillBackground(false);
  strip_->hide();
  tools_ = new MeetingScreenTools(this);
  tools_->hide();
  connect(tools_, &MeetingScreenTools::drawingToggled, this, &MeetingVideoGrid::toggleDrawing);
  connect(tools_, &MeetingScreenTools::pointingToggled, this, &MeetingVideoGrid::togglePointing);
  rebuild();
}

MeetingVideoGrid::~MeetingVideoGrid() {
  // The layers stop listening before their transport goes.
  dropPresentedScreen();
  delete transport_;
}

// The pin and the two tool flags are kept across rooms; layers, transport and tiles are not. The
// layers go first, while the tile they cover can still be looked up.
void MeetingVideoGrid::setRoom(MediaRoomClient* room) {
  if (room_ == room) return;
  room_ = room;
  // Drawing and pointing belonged to the other room.
  dropPresentedScreen();
  delete transport_;
  transport_ = nullptr;
  // Another room: its pictures come from it, so the tiles are made anew.
  qDeleteAll(tiles_);
  // Without this, rebuild would find the deleted tiles by key and call into them.
  tiles_.clear();
  rebuild();
}

void MeetingVideoGrid::rebuild() {
  // Tracks that appeared since the last build get the listener's choices.
  MeetingAudio::instance().reapply(room_);
  // With no room the list is empty, so the second loop below deletes every tile.
  streams_ = room_ ? meetingStreams(room_->localParticipant(), room_->remoteParticipants()) : QList<MeetingStream>();
  QSet<QString> live;
  for (const MeetingStream& s : std::as_const(streams_)) {
    live.insert(s.key);
    MeetingTile* tile = tiles_.value(s.key);
    if (!tile) {
      tile = new MeetingTile(room_, s, this);
      connect(tile, &MeetingTile::pinToggled, this, &MeetingVideoGrid::togglePin);
      connect(tile, &MeetingTile::volumeRequested, this, &MeetingVideoGrid::volumeRequested);
      tiles_.insert(s.key, tile);
    }
    // Runs for new tiles as well, which are constructed unpinned, so a stream that comes back
    // under the pinned key gets its border at once.
    tile->setStream(s, s.key == pinnedKey_);
  }
  for (auto it = tiles_.begin(); it != tiles_.end();) {
    if (live.contains(it.key())) {
      ++it;
      continue;
    }
    delete it.value();
    // Erased together with the delete, so a later lookup by layersKey_ yields null for a share
    // that has ended, not a dead tile.
    it = tiles_.erase(it);
  }
  layOut();
}

void MeetingVideoGrid::togglePin(const QString& key) {
  // The pinned key again clears the pin; another key moves it. With "a" pinned, "a" leaves nothing
  // pinned and "b" pins "b". Every tile is then restyled, as the former one must lose its border.
  pinnedKey_ = pinnedKey_ == key ? QString() : key;
  for (auto it = tiles_.cbegin(); it != tiles_.cend(); ++it) it.value()->setStream(it.value()->stream(), it.key() == pinnedKey_);
  layOut();
}

// The pill exists for the grid's whole life; callers see it only while layers are up.
MeetingScreenTools* MeetingVideoGrid::screenTools() const { return layers_ ? tools_ : nullptr; }

// Dereferences room_, so it may be called only while there is a room; placePresentedScreen checks
// that before it gets here.
MeetingAnnotationTransport& MeetingVideoGrid::transport() {
  if (!transport_) transport_ = new MeetingAnnotationTransport(*room_, this);
  return *transport_;
}

void MeetingVideoGrid::toggleDrawing() {
  // The flag flips even when no share is pinned, and is applied to the next one that is.
  drawing_ = !drawing_;
  placePresentedScreen();
}

void MeetingVideoGrid::togglePointing() {
  pointing_ = !pointing_;
  placePresentedScreen();
}

void MeetingVideoGrid::dropPresentedScreen() {
  // The tile gets the pointer back, which placePresentedScreen may have taken from it. With no
  // layers up the key is empty and deleting null does nothing, so repeated calls are fine.
  if (MeetingTile* tile = tiles_.value(layersKey_)) tile->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  delete layers_;
  layers_ = nullptr;
  layersKey_.clear();
  tools_->hide();
}

void MeetingVideoGrid::placePresentedScreen() {
  const MeetingStream* big = pinned();
  MeetingTile* tile = big && big->share && room_ ? tiles_.value(big->key) : nullptr;
  if (!tile) {
    dropPresentedScreen();
    return;
  }
  // Layers are remade only when another share is pinned; a resize or a rebuild keeps them.
  if (layersKey_ != big->key) {
    dropPresentedScreen();
    // The presenter has the eraser and clear-all, and their clear empties
    // every viewer's screen.
    const QString presenter = big->participant.identity;
    layers_ = new PresentedScreenLayers(transport(), {presenter, big->local, presenter}, this);
    layersKey_ = big->key;
  }
  layers_->setDrawing(drawing_);
  layers_->setPointing(pointing_);
  tools_->setStates(drawing_, pointing_);
  // While a tool is on, the marks take the pointer, not the tile under them.
  tile->setAttribute(Qt::WA_TransparentForMouseEvents, drawing_ || pointing_);
  if (VideoTileView* video = tile->video()) {
    // This runs on every layout, so without the unique connection each pass would add another call
    // of placeLayers per picture change. A video view made since the last pass is connected here
    // too.
    connect(video, &VideoTileView::pictureRectChanged, this, &MeetingVideoGrid::placeLayers, Qt::UniqueConnection);
  }
  placeLayers();
  const QRect area = tile->geometry();
  // Ten pixels inside the tile's bottom right corner; the + 1 is there because QRect::right() is
  // left + width - 1. A tile at x 8, 784 wide, has right() 791, so a pill 96 wide starts at 686
  // and ends 10 short of 792. visualRect then mirrors it for right to left.
  const QRect at(area.right() + 1 - 10 - tools_->width(), area.bottom() + 1 - 10 - tools_->height(), tools_->width(),
                 tools_->height());
  tools_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), at));
  tools_->show();
  tools_->raise();
}

void MeetingVideoGrid::placeLayers() {
  if (!layers_) return;
  MeetingTile* tile = tiles_.value(layersKey_);
  VideoTileView* video = tile ? tile->video() : nullptr;
  // A missing video view counts as an empty picture, so mapTo below is reached only with a view.
  const QRect picture = video ? video->pictureRect() : QRect();
  // Exactly over the drawn picture: 0..1000 spans the shared screen, not the
  // bars around it.
  layers_->setPictureRect(picture.isEmpty() ? QRect()
                                            : QRect(video->mapTo(this, picture.topLeft()), picture.size()));
  // The order matters: the tools are raised last, so they stay clickable above the marks.
  layers_->raise();
  tools_->raise();
}

QWidget* MeetingVideoGrid::presentedScreen() const {
  const MeetingStream* p = pinned();
  return p && p->share ? tiles_.value(p->key) : nullptr;
}

void MeetingVideoGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layOut();
}

void MeetingVideoGrid::layOut() {
  const MeetingStream* big = pinned();
  const QRect area = rect();
  if (!big) {
    strip_->hide();
    const int cols = meetingGridColumns(area.width());
    // There is one gap more than columns. If two columns are chosen at a width of 808, each tile
    // is (808 - 24) / 2 = 392 wide and 392 / 1.6 = 245 high; five streams need three rows, 3 * 245
    // + 4 * 8 = 767 in all.
    const int tileW = std::max(1, (area.width() - kGap * (cols + 1)) / cols);
    const int tileH = int(std::lround(tileW / kAspect));
    const int rows = (int(streams_.size()) + cols - 1) / std::max(cols, 1);
    const int used = rows * tileH + (rows + 1) * kGap;
    // Vertically centred while everything fits.
    const int top = used < area.height() ? (area.height() - used) / 2 : 0;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < streams_.size(); ++i) {
      MeetingTile* tile = tiles_.value(streams_.at(i).key);
      if (!tile) continue;
      const int col = i % cols;
      const int row = i / cols;
      const int x = kGap + (rtl ? cols - 1 - col : col) * (tileW + kGap);
      // A tile returning from the strip changes parent, and setParent hides the widget, hence the
      // show() below.
      if (tile->parentWidget() != this) tile->setParent(this);
      tile->setGeometry(x, top + kGap + row * (tileH + kGap), tileW, tileH);
      tile->show();
    }
    placePresentedScreen();
    return;
  }
  const bool others = streams_.size() > 1;
  // In a grid 600 high the large tile ends at 496, where the strip begins; alone it ends at 592.
  const int bigBottom = others ? area.height() - kStripHeight : area.height() - kGap;
  if (MeetingTile* tile = tiles_.value(big->key)) {
    // It must be the grid's own child, as placePresentedScreen reads its geometry in the grid's
    // coordinates.
    if (tile->parentWidget() != this) tile->setParent(this);
    tile->setGeometry(kGap, kGap, std::max(1, area.width() - 2 * kGap), std::max(1, bigBottom - kGap));
    tile->show();
  }
  if (!others) {
    strip_->hide();
    placePresentedScreen();
    return;
  }
  strip_->setGeometry(kGap, area.height() - kStripHeight, std::max(1, area.width() - 2 * kGap), kStripHeight - kGap);
  const int tileH = kStripHeight - kGap;
  // A strip tile is 104 - 8 = 96 high and 96 * 1.6 = 153.6, rounded to 154, wide.
  const int tileW = int(std::lround(tileH * kAspect));
  QList<MeetingTile*> strip;
  for (const MeetingStream& s : std::as_const(streams_)) {
    if (s.key == pinnedKey_) continue;
    if (MeetingTile* tile = tiles_.value(s.key)) strip.append(tile);
  }
  // At least as wide as the strip, so the tiles start where the line is
  // read whichever way it runs; right to left the first stands rightmost.
  const int contentW = std::max(int(strip.size()) * (tileW + kGap) - kGap, std::max(1, area.width() - 2 * kGap));
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  for (int i = 0; i < strip.size(); ++i) {
    MeetingTile* tile = strip[i];
    if (tile->parentWidget() != stripContent_) tile->setParent(stripContent_);
    const int x = i * (tileW + kGap);
    // Right to left in a content width of 784, the first tile stands at 784 - 154 = 630 and the
    // second at 468.
    tile->setGeometry(rtl ? contentW - x - tileW : x, 0, tileW, tileH);
    tile->show();
  }
  stripContent_->resize(contentW, tileH);
  strip_->show();
  strip_->raise();
  placePresentedScreen();
}

}  // namespace tavrune
