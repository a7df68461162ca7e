#include "features/voice/voice/presentation/views/video_tile_view.h"

#include "shared/theme/brand.h"
#include "shared/theme/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

namespace tavrune {

QRect fittedPictureRect(const QSize& picture, const QRect& box) {
  if (picture.isEmpty() || box.isEmpty()) return {};
  const QSize fitted = picture.scaled(box.size(), Qt::KeepAspectRatio);
  return QRect(box.x() + (box.width() - fitted.width()) / 2, box.y() + (box.height() - fitted.height()) / 2,
               fitted.width(), fitted.height());
}

QRect coveredPictureRect(const QSize& picture, const QRect& box) {
  if (picture.isEmpty() || box.isEmpty()) return {};
  const QSize covering = picture.scaled(box.size(), Qt::KeepAspectRatioByExpanding);
  return QRect(box.x() + (box.width() - covering.width()) / 2, box.y() + (box.height() - covering.height()) / 2,
               covering.width(), covering.height());
}

void setVideoMarkBackdrop(QLabel* mark, int icon) {
  if (!mark) return;
  const int side = icon + 2 * kVideoMarkPad;
  // Layouts run again on every resize: a mark already of this size keeps its style.
  if (mark->size() == QSize(side, side) && !mark->styleSheet().isEmpty()) return;
  mark->setFixedSize(side, side);
  mark->setAlignment(Qt::AlignCenter);
  // Black at 54 %, as under the tiles' names.
  mark->setStyleSheet(QStringLiteral("background:rgba(0,0,0,138);border-radius:%1px;").arg(side / 2));
}

VideoTileView::VideoTileView(VoiceTile tile, MediaRoomClient* room, QWidget* parent)
    : QWidget(parent), tile_(std::move(tile)), room_(room) {
  setObjectName(QStringLiteral("videoTile"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (room_) connect(room_, &MediaRoomClient::videoFrameReady, this, &VideoTileView::onFrame);
  onFrame(tile_.track);
}

void VideoTileView::setTile(const VoiceTile& tile) {
  const bool otherTrack = tile.track != tile_.track;
  if (tile.mirrored != tile_.mirrored) scaled_ = QImage();
  tile_ = tile;
  if (otherTrack) {
    picture_ = QImage();
    scaled_ = QImage();
    onFrame(tile_.track);
    notePictureRect();
  }
  update();
}

void VideoTileView::setBlanked(bool blanked) {
  if (blanked_ == blanked) return;
  blanked_ = blanked;
  update();
}

void VideoTileView::setCover(bool cover) {
  if (cover_ == cover) return;
  cover_ = cover;
  update();
  notePictureRect();
}

QRect VideoTileView::pictureRect() const {
  if (picture_.isNull()) return {};
  return cover_ ? coveredPictureRect(picture_.size(), rect()) : fittedPictureRect(picture_.size(), rect());
}

void VideoTileView::notePictureRect() {
  const QRect now = pictureRect();
  if (now == lastPictureRect_) return;
  lastPictureRect_ = now;
  Q_EMIT pictureRectChanged(now);
}

void VideoTileView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  notePictureRect();
}

void VideoTileView::onFrame(const QString& track) {
  if (track != tile_.track || !room_) return;
  const std::optional<VideoFrame> frame = room_->latestFrame(track);
  if (!frame || frame->width <= 0 || frame->height <= 0 ||
      frame->rgba.size() < static_cast<qsizetype>(frame->width) * frame->height * 4) {
    return;
  }
  // A deep copy: the room replaces its buffer with the next picture.
  picture_ = QImage(reinterpret_cast<const uchar*>(frame->rgba.constData()), frame->width, frame->height,
                    frame->width * 4, QImage::Format_RGBA8888)
                 .copy();
  scaled_ = QImage();
  update();
  notePictureRect();
}

void VideoTileView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QRect target;
  if (!blanked_) target = pictureRect();
  // Only what the picture leaves free needs the background.
  if (!target.contains(rect())) {
    p.fillRect(rect(), cover_ || blanked_ ? QColor(Qt::black) : QColor(0x1E, 0x1F, 0x22));
  }
  if (!target.isEmpty()) {
    // One scaled picture per frame and size: repaints (a speaking ring, the
    // label) only copy it.
    if (scaled_.isNull() || scaled_.size() != target.size()) {
      scaled_ = picture_.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .mirrored(tile_.mirrored, false)
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    p.drawImage(target.topLeft(), scaled_);
  }
  p.setRenderHint(QPainter::Antialiasing);
  if (tile_.speaking) {
    p.setPen(QPen(QColor(0x23, 0xA5, 0x5A), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
  }
  if (tile_.label.isEmpty()) return;
  QFont f = font();
  f.setPixelSize(12);
  f.setWeight(QFont::DemiBold);
  p.setFont(f);
  const QFontMetrics fm(f);
  const QString label = fm.elidedText(tile_.label, Qt::ElideRight, width() - 24);
  const int w = fm.horizontalAdvance(label) + 12;
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  const QRect chip(rtl ? width() - 8 - w : 8, height() - 8 - 20, w, 20);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 150));
  p.drawRoundedRect(chip, 4, 4);
  p.setPen(Qt::white);
  p.drawText(chip, Qt::AlignCenter, label);
}

}  // namespace tavrune
