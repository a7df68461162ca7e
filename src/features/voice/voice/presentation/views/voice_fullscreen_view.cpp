#include "features/voice/voice/presentation/views/voice_fullscreen_view.h"

#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "core/voice_session/voice_session.h"
#include "features/voice/voice/presentation/views/video_tile_view.h"
#include "shared/widgets/material_icon.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace tavrune {

VoiceFullscreenView::VoiceFullscreenView(VoiceSession& session, VoiceTile tile, QWidget* context)
    : PageLayer(context), session_(&session), tile_(std::move(tile)) {
  setObjectName(QStringLiteral("voiceFullscreen"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  VoiceTile shown = tile_;
  shown.label.clear();
  shown.speaking = false;
  video_ = new VideoTileView(shown, session.room(), this);
  video_->setObjectName(QStringLiteral("voiceFullscreenVideo"));
  video_->setCover(true);
  video_->hide();

  label_ = new QLabel(tile_.label, this);
  label_->setObjectName(QStringLiteral("voiceFullscreenLabel"));
  label_->setTextFormat(Qt::PlainText);
  label_->setStyleSheet(
      QStringLiteral("color:white;background:rgba(0,0,0,138);border-radius:6px;padding:4px 8px;"));
  exit_ = new QToolButton(this);
  exit_->setObjectName(QStringLiteral("voiceFullscreenExit"));
  exit_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  exit_->setIcon(materialIcon(QStringLiteral("fullscreen_exit"), Qt::white, 20));
  exit_->setText(t(QStringLiteral("exit_fullscreen")));
  exit_->setCursor(Qt::PointingHandCursor);
  exit_->setStyleSheet(QStringLiteral(
      "QToolButton{color:white;background:rgba(0,0,0,138);border:none;border-radius:18px;padding:6px 12px;}"));
  connect(exit_, &QToolButton::clicked, this, &VoiceFullscreenView::close);

  // Size changes restart the quiet time until the picture is attached.
  quiet_ = Clock::instance().createTimer(this);
  quiet_->setSingleShot(true);
  connect(quiet_, &Timer::timeout, this, &VoiceFullscreenView::attach);
  latest_ = Clock::instance().createTimer(this);
  latest_->setSingleShot(true);
  connect(latest_, &Timer::timeout, this, &VoiceFullscreenView::attach);
  latest_->start(kAttachAtLatestMs);

  connect(&session, &VoiceSession::changed, this, &VoiceFullscreenView::check);
  placeOverPages();
  setFocus(Qt::OtherFocusReason);
  hold_.take(window());
  // A track already gone closes the view at once.
  check();
}

VoiceFullscreenView::~VoiceFullscreenView() {
  if (!closed_) {
    closed_ = true;
    hold_.release();
    Q_EMIT closed();
  }
}

void VoiceFullscreenView::attach() {
  if (attached_ || closed_) return;
  attached_ = true;
  quiet_->stop();
  latest_->stop();
  if (!closing_) video_->show();
  update();
}

void VoiceFullscreenView::check() {
  if (closing_ || closed_ || !session_) return;
  for (const VoiceTile& t : session_->videoTiles()) {
    if (t.track == tile_.track) return;
  }
  // The camera or share stopped, its owner left, or the room ended: black at
  // once, gone after the event in hand.
  closing_ = true;
  video_->hide();
  update();
  QPointer<VoiceFullscreenView> self(this);
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (self) self->close();
      },
      Qt::QueuedConnection);
}

void VoiceFullscreenView::close() {
  if (closed_) return;
  closed_ = true;
  quiet_->stop();
  latest_->stop();
  hold_.release();
  hide();
  Q_EMIT closed();
  deleteLater();
}

QRect VoiceFullscreenView::layerRect(const QRect& area) const {
  // Closed, it stays hidden until it is deleted.
  return closed_ ? QRect() : PageLayer::layerRect(area);
}

bool VoiceFullscreenView::eventFilter(QObject* watched, QEvent* event) {
  // The window is still settling (the switch to full screen): wait for quiet.
  if (watched == parentWidget() && event->type() == QEvent::Resize && !attached_ && !closed_) quiet_->start(kQuietMs);
  return PageLayer::eventFilter(watched, event);
}

void VoiceFullscreenView::resizeEvent(QResizeEvent* event) {
  PageLayer::resizeEvent(event);
  layOut();
}

void VoiceFullscreenView::layOut() {
  video_->setGeometry(rect());
  label_->adjustSize();
  const QRect labelAt(QPoint(16, 16), label_->size());
  label_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), labelAt));
  exit_->adjustSize();
  const QRect exitAt(QPoint(width() - exit_->width() - 16, height() - exit_->height() - 16), exit_->size());
  exit_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), exitAt));
}

void VoiceFullscreenView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    event->accept();
    return;
  }
  event->ignore();
}

void VoiceFullscreenView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
}

}  // namespace tavrune
