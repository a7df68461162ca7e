#include "features/voice/voice/presentation/views/voice_fullscreen_view.h"

#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "core/voice_session/voice_session.h"
#include "features/voice/annotation/data/voice_annotation_transport.h"
#include "features/voice/annotation/presentation/presented_screen_layers.h"
#include "features/voice/voice/presentation/views/video_tile_view.h"
#include "shared/a11y/accessible_control.h"
#include "shared/theme/brand.h"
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

  transport_ = new VoiceAnnotationTransport(session, this);
  layers_ = new PresentedScreenLayers(*transport_, {sharer(), true, std::nullopt}, this);
  connect(video_, &VideoTileView::pictureRectChanged, this, &VoiceFullscreenView::placeLayers);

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
  draw_ = new QToolButton(this);
  draw_->setObjectName(QStringLiteral("voiceFullscreenDraw"));
  point_ = new QToolButton(this);
  point_->setObjectName(QStringLiteral("voiceFullscreenPoint"));
  for (QToolButton* b : {draw_, point_}) {
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::TabFocus);
  }
  connect(draw_, &QToolButton::clicked, this, &VoiceFullscreenView::toggleDrawing);
  connect(point_, &QToolButton::clicked, this, &VoiceFullscreenView::togglePointing);
  refreshTools();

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
  placeLayers();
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
  placeLayers();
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

QString VoiceFullscreenView::sharer() const {
  if (!session_) return {};
  if (tile_.local) return session_->username();
  if (MediaRoomClient* room = session_->room()) {
    for (const ParticipantInfo& p : room->remoteParticipants()) {
      for (const TrackPublication& t : p.tracks) {
        if (t.sid == tile_.track) return p.identity;
      }
    }
  }
  return {};
}

void VoiceFullscreenView::toggleDrawing() {
  layers_->setDrawing(!layers_->drawing());
  refreshTools();
}

void VoiceFullscreenView::togglePointing() {
  layers_->setPointing(!layers_->pointing());
  refreshTools();
}

void VoiceFullscreenView::refreshTools() {
  const bool drawing = layers_->drawing();
  const bool pointing = layers_->pointing();
  // Marks must land on the same content on every screen: the whole picture
  // is shown while they are on.
  video_->setCover(!drawing && !pointing);
  const QString off = QStringLiteral("rgba(0,0,0,138)");
  const auto look = [&](QToolButton* b, bool on, const QString& iconOff, const QString& iconOn, const char* keyOff,
                        const char* keyOn, const QColor& fill) {
    b->setIcon(materialIcon(on ? iconOn : iconOff, Qt::white, 20));
    b->setText(t(QLatin1String(on ? keyOn : keyOff)));
    b->setAccessibleName(b->text());
    setAccessibleToggle(b, on);
    b->setStyleSheet(QStringLiteral("QToolButton{color:white;background:%1;border:none;border-radius:18px;"
                                    "padding:6px 12px;}")
                         .arg(on ? fill.name(QColor::HexArgb) : off));
  };
  look(draw_, drawing, QStringLiteral("edit"), QStringLiteral("edit_off"), "ann_draw", "ann_stop", QColor(0xFF5865F2u));
  look(point_, pointing, QStringLiteral("ads_click"), QStringLiteral("highlight_alt"), "rc_point", "rc_stop", kBrand());
  placeLayers();
  layOut();
}

void VoiceFullscreenView::placeLayers() {
  const bool shown = attached_ && !closing_ && !closed_;
  const QRect picture = shown ? video_->pictureRect() : QRect();
  layers_->setPictureRect(picture.isEmpty() ? QRect() : picture.translated(video_->pos()));
}

void VoiceFullscreenView::layOut() {
  video_->setGeometry(rect());
  label_->adjustSize();
  const QRect labelAt(QPoint(16, 16), label_->size());
  label_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), labelAt));
  // The toggles and the exit in a row at the bottom corner.
  int right = width() - 16;
  for (QToolButton* b : {exit_, point_, draw_}) {
    b->adjustSize();
    const QRect at(QPoint(right - b->width(), height() - b->height() - 16), b->size());
    b->setGeometry(QStyle::visualRect(layoutDirection(), rect(), at));
    b->raise();
    right -= b->width() + 8;
  }
  label_->raise();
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
