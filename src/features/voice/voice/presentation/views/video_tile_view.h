#pragma once

#include "core/voice_session/media_room_client.h"
#include "core/voice_session/voice_types.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace tavrune {

// One video tile: the newest decoded picture of its track, fitted into the
// tile with its aspect kept (mirrored when the tile says so), the
// participant's label at the bottom and a ring while they speak. It redraws
// when the room reports a new picture of its track and draws nothing but the
// label while there is none.
class VideoTileView : public QWidget {
  Q_OBJECT
 public:
  // `room` reports new pictures and has them (latestFrame).
  VideoTileView(VoiceTile tile, MediaRoomClient* room, QWidget* parent = nullptr);

  void setTile(const VoiceTile& tile);
  // Fill the whole tile, cropping what does not fit (the full-screen view),
  // instead of fitting the picture inside.
  void setCover(bool cover);
  // A black box in place of the picture (the own video while the full-screen
  // view shows it), label and ring kept.
  void setBlanked(bool blanked);
  bool blanked() const { return blanked_; }
  const VoiceTile& tile() const { return tile_; }
  // The picture last drawn (null before the first).
  const QImage& picture() const { return picture_; }
  // Where the picture is drawn in the tile: fitted or covering; empty while
  // there is none. What is laid over the picture follows it.
  QRect pictureRect() const;

  QSize sizeHint() const override { return {320, 180}; }

 Q_SIGNALS:
  // pictureRect() moved: a picture of another size came, the tile was
  // resized or switched between fitting and covering.
  void pictureRectChanged(const QRect& rect);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void onFrame(const QString& track);
  void notePictureRect();

  VoiceTile tile_;
  QPointer<MediaRoomClient> room_;
  QImage picture_;
  // The picture at the size it is drawn, made again for a new picture or size.
  QImage scaled_;
  bool cover_ = false;
  bool blanked_ = false;
  QRect lastPictureRect_;
};

// Where a picture of `picture` size is drawn in `box`: as large as fits, centred.
QRect fittedPictureRect(const QSize& picture, const QRect& box);
// Where it is drawn to cover `box`: as small as covers it, centred (the
// parts outside are cut).
QRect coveredPictureRect(const QSize& picture, const QRect& box);

// Sizes a small white mark drawn over a video (`icon` pixels across) and puts
// it on a dark disc, so it reads on a bright picture as on a dark one. The
// disc adds kVideoMarkPad on each side.
constexpr int kVideoMarkPad = 4;
void setVideoMarkBackdrop(QLabel* mark, int icon);

}  // namespace tavrune
