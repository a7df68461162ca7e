#include "features/voice/broadcasts/presentation/views/broadcast_hls_player.h"

#include "features/voice/voice/presentation/views/video_tile_view.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>

namespace tavrune {

namespace {

QString hlsClockText(qint64 ms) {
  const qint64 s = ms / 1000;
  return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

BroadcastHlsPlayer::BroadcastHlsPlayer(const QUrl& url, QWidget* parent) : QWidget(parent), url_(url) {
  setObjectName(QStringLiteral("hls_player"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(160, 90);
  player_ = new QMediaPlayer(this);
  audio_ = new QAudioOutput(this);
  sink_ = new QVideoSink(this);
  player_->setAudioOutput(audio_);
  player_->setVideoSink(sink_);
  connect(sink_, &QVideoSink::videoFrameChanged, this, &BroadcastHlsPlayer::onFrame);
  connect(player_, &QMediaPlayer::positionChanged, this, [this] { update(); });
  connect(player_, &QMediaPlayer::playbackStateChanged, this, [this] { update(); });
  player_->setSource(url_);
  player_->play();
}

BroadcastHlsPlayer::~BroadcastHlsPlayer() {
  // Stop the decoder before the sink it draws into goes.
  player_->stop();
  player_->setVideoSink(nullptr);
}

void BroadcastHlsPlayer::onFrame(const QVideoFrame& frame) {
  if (!frame.isValid()) return;
  QImage image = frame.toImage();
  if (image.isNull()) return;
  picture_ = std::move(image);
  ++frames_;
  update();
}

void BroadcastHlsPlayer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  if (!picture_.isNull()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(fittedPictureRect(picture_.size(), rect()), picture_);
  }
  // The control bar: play or pause, and the time played.
  const QRect bar(0, height() - 32, width(), 32);
  p.fillRect(bar, QColor(0, 0, 0, 140));
  p.setPen(Qt::white);
  const bool playing = player_->playbackState() == QMediaPlayer::PlayingState;
  p.drawText(QRect(bar.left() + 8, bar.top(), 24, bar.height()), Qt::AlignCenter,
             playing ? QStringLiteral("❚❚") : QStringLiteral("▶"));
  QString time = hlsClockText(player_->position());
  if (player_->duration() > 0) time += QStringLiteral(" / ") + hlsClockText(player_->duration());
  p.drawText(bar.adjusted(40, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, time);
}

void BroadcastHlsPlayer::mousePressEvent(QMouseEvent* event) {
  if (event->position().y() < height() - 32 || event->position().x() > 40) return;
  if (player_->playbackState() == QMediaPlayer::PlayingState) {
    player_->pause();
  } else {
    player_->play();
  }
}

}  // namespace tavrune
