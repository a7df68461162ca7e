/*
 * Plays one HLS stream with Qt Multimedia and paints its pictures itself, above a bar of controls.
 * Frames from the sink are parked, turned into an image on a later turn of the event loop and then
 * painted, so the newest one wins. The controls act on the player and the audio output, whose
 * change signals lead back to one method that redraws the bar. The bar therefore shows what the
 * player reports and not what was clicked.
 */
#include "features/voice/broadcasts/presentation/views/broadcast_hls_player.h"

#include "core/app_kernel/l10n.h"
#include "core/server/server_config.h"
#include "features/voice/voice/presentation/views/video_tile_view.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/plain_tooltip.h"

#include <QAudioOutput>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QPainter>
#include <QSlider>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>

#include <utility>

namespace tavrune {

namespace {

constexpr int kHlsBarHeight = 36;

// Whole seconds are split into minutes and two-digit seconds: 125000 ms gives "2:05". Hours are
// not split off, so 3725000 ms gives "62:05".
QString hlsClockText(qint64 ms) {
  const qint64 s = ms / 1000;
  return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QToolButton* hlsBarButton(const QString& name, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setAutoRaise(true);
  b->setIconSize(QSize(20, 20));
  b->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
  return b;
}

}  // namespace

BroadcastHlsPlayer::BroadcastHlsPlayer(const QUrl& url, QWidget* parent) : QWidget(parent), url_(url) {
  setObjectName(QStringLiteral("hls_player"));
  // This tells Qt not to clear the background, so the paint method has to fill the whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(160, 90);
  player_ = new QMediaPlayer(this);
  audio_ = new QAudioOutput(this);
  sink_ = new QVideoSink(this);
  player_->setAudioOutput(audio_);
  player_->setVideoSink(sink_);

  bar_ = new QWidget(this);
  bar_->setObjectName(QStringLiteral("hls_bar"));
  bar_->setAttribute(Qt::WA_StyledBackground);
  bar_->setStyleSheet(QStringLiteral("#hls_bar{background:rgba(0,0,0,140);}QLabel{color:white;}"));
  auto* row = new QHBoxLayout(bar_);
  row->setContentsMargins(6, 0, 8, 0);
  row->setSpacing(6);
  play_ = hlsBarButton(QStringLiteral("hls_play"), bar_);
  connect(play_, &QToolButton::clicked, this, &BroadcastHlsPlayer::togglePlay);
  row->addWidget(play_);
  seek_ = new QSlider(Qt::Horizontal, bar_);
  seek_->setObjectName(QStringLiteral("hls_seek"));
  seek_->setFocusPolicy(Qt::NoFocus);
  // A drag seeks where it is let go; a click on the groove jumps there.
  connect(seek_, &QSlider::sliderReleased, this, [this] { player_->setPosition(seek_->value()); });
  // The signal comes before the slider's value is updated, so the new place is read from the
  // slider position. Drags are skipped, as letting go handles them.
  connect(seek_, &QSlider::actionTriggered, this, [this](int action) {
    if (action == QAbstractSlider::SliderMove || seek_->isSliderDown()) return;
    player_->setPosition(seek_->sliderPosition());
  });
  row->addWidget(seek_, 1);
  time_ = new QLabel(bar_);
  time_->setObjectName(QStringLiteral("hls_time"));
  time_->setTextFormat(Qt::PlainText);
  row->addWidget(time_);
  mute_ = hlsBarButton(QStringLiteral("hls_mute"), bar_);
  connect(mute_, &QToolButton::clicked, this, [this] { audio_->setMuted(!audio_->isMuted()); });
  row->addWidget(mute_);
  volume_ = new QSlider(Qt::Horizontal, bar_);
  volume_->setObjectName(QStringLiteral("hls_volume"));
  volume_->setRange(0, 100);
  volume_->setFixedWidth(72);
  volume_->setFocusPolicy(Qt::NoFocus);
  setPlainToolTip(volume_, L10n::t(QStringLiteral("volume")));
  // The slider's 0 to 100 becomes 0.0 to 1.0 for the output. Turning it up also lifts the mute, as
  // the change would otherwise be unheard.
  connect(volume_, &QSlider::valueChanged, this, [this](int value) {
    audio_->setVolume(value / 100.0);
    if (value > 0 && audio_->isMuted()) audio_->setMuted(false);
  });
  row->addWidget(volume_);
  volume_->setValue(qRound(audio_->volume() * 100));

  connect(sink_, &QVideoSink::videoFrameChanged, this, &BroadcastHlsPlayer::onFrame);
  connect(player_, &QMediaPlayer::positionChanged, this, &BroadcastHlsPlayer::syncBar);
  connect(player_, &QMediaPlayer::durationChanged, this, &BroadcastHlsPlayer::syncBar);
  connect(player_, &QMediaPlayer::seekableChanged, this, &BroadcastHlsPlayer::syncBar);
  connect(player_, &QMediaPlayer::playbackStateChanged, this, &BroadcastHlsPlayer::syncBar);
  connect(audio_, &QAudioOutput::mutedChanged, this, &BroadcastHlsPlayer::syncBar);
  connect(audio_, &QAudioOutput::volumeChanged, this, &BroadcastHlsPlayer::syncBar);
  // Fills in the icons and the clock before anything is loaded, so the bar is complete even if the
  // address is turned down below.
  syncBar();
  // The player opens local files and any scheme its backend knows: only a
  // stream on the service's own hosts is played.
  if (!ServerConfig::isServiceAddress(url_.toString())) return;
  // An address that was turned down never gets this far: no source is set and the picture stays
  // black.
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
  // The decoder waits while a frame is handed over, and the first
  // conversion can take a second (it sets up the converter): done here, it
  // held the first play at its first picture. Only the newest frame waits.
  pending_ = frame;
  // One take is enough for many frames. If three arrive before it runs, the third has replaced the
  // others and is the one converted.
  if (takeQueued_) return;
  takeQueued_ = true;
  QMetaObject::invokeMethod(this, &BroadcastHlsPlayer::takeFrame, Qt::QueuedConnection);
}

void BroadcastHlsPlayer::takeFrame() {
  // Cleared before the conversion, so a frame that arrives after this point queues a take of its
  // own.
  takeQueued_ = false;
  // Taking the frame out leaves an empty one behind, so the player's frame is not held longer than
  // this method.
  const QVideoFrame frame = std::exchange(pending_, QVideoFrame());
  if (!frame.isValid()) return;
  QImage image = frame.toImage();
  // A failed conversion keeps the last good picture on screen.
  if (image.isNull()) return;
  picture_ = std::move(image);
  ++frames_;
  update();
}

// Sets the bar from the state of the player and the audio output. It runs on each position change,
// so what it sets must not act back on them.
void BroadcastHlsPlayer::syncBar() {
  const bool playing = player_->playbackState() == QMediaPlayer::PlayingState;
  play_->setIcon(materialIcon(playing ? QStringLiteral("pause") : QStringLiteral("play_arrow"), Qt::white, 20));
  setPlainToolTip(play_, L10n::t(playing ? QStringLiteral("pause") : QStringLiteral("play")));
  // A live stream has no length to seek in.
  const qint64 duration = player_->duration();
  seek_->setVisible(duration > 0 && player_->isSeekable());
  // While the user holds the handle, its range and place are left alone; otherwise playback would
  // pull it away from the pointer.
  if (!seek_->isSliderDown()) {
    const QSignalBlocker quiet(seek_);
    seek_->setRange(0, static_cast<int>(qMax<qint64>(0, duration)));
    // A click beside the handle goes a tenth of the way.
    seek_->setPageStep(static_cast<int>(qMax<qint64>(1000, duration / 10)));
    seek_->setSingleStep(1000);
    seek_->setValue(static_cast<int>(player_->position()));
  }
  QString time = hlsClockText(player_->position());
  if (duration > 0) time += QStringLiteral(" / ") + hlsClockText(duration);
  time_->setText(time);
  // A volume of zero shows the same icon as mute, but the tooltip goes by the mute flag alone,
  // since that is what the button flips.
  const bool silent = audio_->isMuted() || audio_->volume() <= 0.0;
  mute_->setIcon(materialIcon(silent ? QStringLiteral("volume_off") : QStringLiteral("volume_up"), Qt::white, 20));
  setPlainToolTip(mute_, L10n::t(audio_->isMuted() ? QStringLiteral("unmute") : QStringLiteral("mute")));
  // Unblocked, the rounded value would go back to the output, turning 0.333 into 0.33, and could
  // lift a mute.
  const QSignalBlocker quiet(volume_);
  volume_->setValue(qRound(audio_->volume() * 100));
}

// Only the player is told here; the icon follows once its state has changed.
void BroadcastHlsPlayer::togglePlay() {
  if (player_->playbackState() == QMediaPlayer::PlayingState) {
    player_->pause();
  } else {
    player_->play();
  }
}

void BroadcastHlsPlayer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The bar lies over the bottom of the picture, outside any layout: at a height of 360 it starts
  // at 324.
  bar_->setGeometry(0, height() - kHlsBarHeight, width(), kHlsBarHeight);
}

void BroadcastHlsPlayer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Black covers the bars around a picture of another shape, and the whole widget until the first
  // picture arrives.
  p.fillRect(rect(), Qt::black);
  if (picture_.isNull()) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(fittedPictureRect(picture_.size(), rect()), picture_);
}

}  // namespace tavrune
