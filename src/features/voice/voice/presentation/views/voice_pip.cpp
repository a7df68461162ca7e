#include "features/voice/voice/presentation/views/voice_pip.h"

#include "core/app_kernel/l10n.h"
#include "core/voice_session/voice_session.h"
#include "features/voice/voice/presentation/pages/voice_room_page.h"
#include "features/voice/voice/presentation/views/open_voice_hook.h"
#include "features/voice/voice/presentation/views/video_tile_view.h"
#include "shared/widgets/material_icon.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

namespace tavrune {

namespace {

// A press that moves less than this is a tap, not a drag.
constexpr int kPipTapSlop = 4;
constexpr int kPipBorder = 2;

}  // namespace

VoicePip::VoicePip(VoiceSession& session, std::optional<QPoint>& place, QWidget* parent)
    : WindowLayer(parent), session_(&session), place_(place) {
  setObjectName(QStringLiteral("voice_pip"));
  setCursor(Qt::PointingHandCursor);
  installEventFilter(this);
  // It floats above the page.
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setBlurRadius(24);
  shadow->setOffset(0, 6);
  shadow->setColor(QColor(0, 0, 0, 140));
  setGraphicsEffect(shadow);
  strip_ = new QScrollArea(this);
  strip_->setObjectName(QStringLiteral("voicePipStrip"));
  strip_->setFrameShape(QFrame::NoFrame);
  strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  strip_->setWidgetResizable(false);
  strip_->setStyleSheet(QStringLiteral("background:black;"));
  strip_->viewport()->installEventFilter(this);
  stripRow_ = new QWidget();
  strip_->setWidget(stripRow_);
  connect(&session, &VoiceSession::changed, this, &VoicePip::refresh);
  refresh();
}

VideoTileView* VoicePip::viewFor(const QString& track) const {
  if (plan_.main && plan_.main->track == track) return main_;
  return thumbs_.value(track);
}

// The views draw one room's pictures: another room gets new ones.
void VoicePip::followRoom() {
  MediaRoomClient* room = session_->room();
  if (main_ && room == room_) return;
  room_ = room;
  delete main_;
  qDeleteAll(thumbs_);
  thumbs_.clear();
  main_ = new VideoTileView(VoiceTile{}, room, this);
  main_->setObjectName(QStringLiteral("voicePipMain"));
  main_->setAccessibleName(t(QStringLiteral("open_voice")));
  main_->installEventFilter(this);
  main_->lower();
  expand_ = materialIconLabel(QStringLiteral("open_in_full"), 14, Qt::white, main_);
  expand_->setObjectName(QStringLiteral("voicePipExpand"));
  setVideoMarkBackdrop(expand_, 14);
  expand_->setAttribute(Qt::WA_TransparentForMouseEvents);
  main_->show();
}

void VoicePip::refresh() {
  if (!session_) return;
  followRoom();
  plan_ = voicePipPlan(*session_);
  if (plan_.main) {
    VoiceTile shown = *plan_.main;
    shown.speaking = false;
    main_->setTile(shown);
  }
  // Keyed by track, so the session's frequent changes keep each view.
  QSet<QString> wanted;
  for (const VoiceTile& tile : plan_.others) {
    wanted.insert(tile.track);
    VoiceTile thumb = tile;
    thumb.label.clear();
    if (VideoTileView* view = thumbs_.value(tile.track)) {
      view->setTile(thumb);
      continue;
    }
    auto* view = new VideoTileView(thumb, session_->room(), stripRow_);
    view->setObjectName(QStringLiteral("voicePipThumb_") + tile.track);
    view->installEventFilter(this);
    view->show();
    thumbs_.insert(tile.track, view);
  }
  for (auto it = thumbs_.begin(); it != thumbs_.end();) {
    if (wanted.contains(it.key())) {
      ++it;
      continue;
    }
    it.value()->deleteLater();
    it = thumbs_.erase(it);
  }
  layOut();
  relayout();
}

void VoicePip::layOut() {
  const QSize size = plan_.windowSize();
  if (size.isEmpty()) return;
  const int inner = kVoicePipWidth - 2 * kPipBorder;
  main_->setGeometry(kPipBorder, kPipBorder, inner, kVoicePipMainHeight - 2 * kPipBorder);
  expand_->move(main_->width() - expand_->width() - 6 + kVideoMarkPad, 6 - kVideoMarkPad);
  strip_->setVisible(!plan_.others.isEmpty());
  if (plan_.others.isEmpty()) return;
  const int thumbHeight = kVoicePipStripHeight - 2 * kPipBorder - 4;
  strip_->setGeometry(kPipBorder, kVoicePipMainHeight, inner, kVoicePipStripHeight - kPipBorder);
  const auto count = static_cast<int>(plan_.others.size());
  const int rowWidth = count * kVoicePipThumbWidth + (count - 1) * kVoicePipThumbGap;
  stripRow_->resize(std::max(inner, rowWidth), kVoicePipStripHeight - kPipBorder);
  // The row starts at the reading side: from the right in a right-to-left layout.
  int x = 0;
  for (const VoiceTile& tile : plan_.others) {
    const QRect slot(x, 2, kVoicePipThumbWidth, thumbHeight);
    if (VideoTileView* view = thumbs_.value(tile.track))
      view->setGeometry(QStyle::visualRect(layoutDirection(), stripRow_->rect(), slot));
    x += kVoicePipThumbWidth + kVoicePipThumbGap;
  }
}

QRect VoicePip::layerRect(const QRect& area) const {
  const QSize size = plan_.windowSize();
  if (size.isEmpty()) return {};
  return QRect(voicePipPlace(place_, size, area.size()), size);
}

void VoicePip::openRoom() {
  if (!session_) return;
  const QString channelId = session_->channelId();
  if (channelId.isEmpty() || OpenVoiceHook::open(channelId)) return;
  Q_EMIT pushRequested(voiceRoomLocation(channelId));
}

void VoicePip::onPress(const QPoint& global) {
  pressAt_ = global;
  pressPlace_ = pos();
  dragged_ = false;
}

void VoicePip::onMove(const QPoint& global) {
  if (!pressAt_ || !parentWidget()) return;
  const QPoint delta = global - *pressAt_;
  if (!dragged_ && delta.manhattanLength() < kPipTapSlop) return;
  dragged_ = true;
  // Only the place changes: the videos are not rebuilt while dragging.
  place_ = voicePipDragged(pressPlace_, delta, size(), parentWidget()->size());
  move(*place_);
}

void VoicePip::onRelease(QObject* target) {
  if (!pressAt_) return;
  pressAt_.reset();
  if (dragged_) return;
  for (auto it = thumbs_.cbegin(); it != thumbs_.cend(); ++it) {
    if (it.value() != target || !session_) continue;
    // Without a notification: only this window follows the new focus.
    session_->focusedTrack = it.key();
    refresh();
    return;
  }
  openRoom();
}

bool VoicePip::eventFilter(QObject* watched, QEvent* event) {
  // The strip scrolls sideways under the wheel.
  if (strip_ && watched == strip_->viewport() && event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint delta = wheel->angleDelta();
    QScrollBar* bar = strip_->horizontalScrollBar();
    bar->setValue(bar->value() - (delta.x() != 0 ? delta.x() : delta.y()) / 2);
    return true;
  }
  if (watched != parentWidget()) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton) break;
        onPress(mouse->globalPosition().toPoint());
        return true;
      case QEvent::MouseMove:
        onMove(mouse->globalPosition().toPoint());
        return pressAt_.has_value();
      case QEvent::MouseButtonRelease:
        if (mouse->button() != Qt::LeftButton) break;
        onRelease(watched);
        return true;
      default:
        break;
    }
  }
  return WindowLayer::eventFilter(watched, event);
}

void VoicePip::resizeEvent(QResizeEvent* event) {
  WindowLayer::resizeEvent(event);
  // Rounded corners over the opaque videos.
  QPainterPath outline;
  outline.addRoundedRect(QRectF(rect()), 8, 8);
  setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void VoicePip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0xF0, 0xB2, 0x32), kPipBorder));
  p.setBrush(Qt::black);
  p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
}

}  // namespace tavrune
