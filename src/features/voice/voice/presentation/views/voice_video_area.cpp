#include "features/voice/voice/presentation/views/voice_video_area.h"

#include "core/app_kernel/l10n.h"
#include "core/voice_session/voice_session.h"
#include "features/voice/voice/domain/page/voice_tile_grid.h"
#include "features/voice/voice/presentation/views/video_tile_view.h"
#include "features/voice/voice/presentation/views/voice_fullscreen_view.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

VoiceVideoArea::VoiceVideoArea(VoiceSession& session, QWidget* parent) : QWidget(parent), session_(&session) {
  setObjectName(QStringLiteral("voiceVideoArea"));
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(8, 8, 8, 8);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidgetResizable(false);
  scroll_->setStyleSheet(QStringLiteral("background:transparent;"));
  canvas_ = new QWidget();
  canvas_->setObjectName(QStringLiteral("voiceVideoCanvas"));
  scroll_->setWidget(canvas_);
  // The grid follows the room the tiles have, which the scroll area learns
  // only after the area itself (first of all when it is first shown).
  scroll_->viewport()->installEventFilter(this);
  box->addWidget(scroll_);
  empty_ = new QLabel(this);
  empty_->setObjectName(QStringLiteral("voiceNoVideo"));
  empty_->setTextFormat(Qt::PlainText);
  empty_->setAlignment(Qt::AlignCenter);
  // White at 54 % on the dark page; the light page's text colour at the same strength there.
  QColor hint = currentTheme().dark ? QColor(Qt::white) : currentTheme().onSurface;
  hint.setAlpha(138);
  empty_->setStyleSheet(QStringLiteral("color:%1;").arg(hint.name(QColor::HexArgb)));
  box->addWidget(empty_);
  setTiles({});
}

VideoTileView* VoiceVideoArea::tileFor(const QString& track) const { return views_.value(track); }

std::optional<QString> VoiceVideoArea::shownFocus() const {
  if (!session_ || !session_->focusedTrack) return std::nullopt;
  for (const VoiceTile& tile : tiles_) {
    if (tile.track == *session_->focusedTrack) return tile.track;
  }
  return std::nullopt;
}

void VoiceVideoArea::setTiles(const QList<VoiceTile>& tiles) {
  tiles_ = tiles;
  QSet<QString> wanted;
  for (const VoiceTile& tile : tiles_) {
    wanted.insert(tile.track);
    if (VideoTileView* view = views_.value(tile.track)) {
      view->setTile(tile);
      continue;
    }
    auto* view = new VideoTileView(tile, session_ ? session_->room() : nullptr, canvas_);
    view->setObjectName(QStringLiteral("voiceTile_") + tile.track);
    view->installEventFilter(this);
    view->setCursor(Qt::PointingHandCursor);
    auto* mark = materialIconLabel(QStringLiteral("open_in_full"), 14, Qt::white, view);
    mark->setObjectName(QStringLiteral("voiceTileMark"));
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* full = new QToolButton(view);
    full->setObjectName(QStringLiteral("voiceTileFullscreen"));
    full->setAutoRaise(true);
    full->setCursor(Qt::PointingHandCursor);
    full->setToolTip(t(QStringLiteral("fullscreen")));
    const QString track = tile.track;
    connect(full, &QToolButton::clicked, this, [this, track] { openFullscreen(track); });
    views_.insert(tile.track, view);
    marks_.insert(tile.track, mark);
    fullButtons_.insert(tile.track, full);
    view->show();
  }
  for (auto it = views_.begin(); it != views_.end();) {
    if (wanted.contains(it.key())) {
      ++it;
      continue;
    }
    marks_.remove(it.key());
    fullButtons_.remove(it.key());
    it.value()->deleteLater();
    it = views_.erase(it);
  }
  blankFullscreenOwnTile();
  empty_->setText(t("no_video"));
  empty_->setVisible(tiles_.isEmpty());
  scroll_->setVisible(!tiles_.isEmpty());
  relayout();
}

void VoiceVideoArea::blankFullscreenOwnTile() {
  const std::optional<QString> fullscreen = session_ ? session_->fullscreenTrack() : std::nullopt;
  for (const VoiceTile& tile : tiles_) {
    if (VideoTileView* view = views_.value(tile.track)) view->setBlanked(tile.local && fullscreen == tile.track);
  }
}

void VoiceVideoArea::relayout() {
  if (tiles_.isEmpty()) return;
  const QSize area = scroll_->viewport()->size();
  const std::optional<QString> focus = shownFocus();
  QList<VoiceTile> order = tiles_;
  if (focus) {
    std::stable_partition(order.begin(), order.end(), [&focus](const VoiceTile& t) { return t.track == *focus; });
  }
  const VoiceTileGeometry g = focus ? voiceFocusGeometry(area, int(order.size()))
                                    : voiceGridGeometry(area.width(), int(order.size()));
  canvas_->resize(area.width(), std::max(g.contentHeight, 1));
  for (int i = 0; i < order.size() && i < g.rects.size(); ++i) {
    VideoTileView* view = views_.value(order[i].track);
    if (!view) continue;
    view->setGeometry(QStyle::visualRect(layoutDirection(), canvas_->rect(), g.rects[i]));
    const bool focused = focus && i == 0;
    const int markSize = focused ? 18 : 14;
    QLabel* mark = marks_.value(order[i].track);
    mark->setPixmap(materialPixmap(focused ? QStringLiteral("close_fullscreen") : QStringLiteral("open_in_full"),
                                   markSize, Qt::white));
    setVideoMarkBackdrop(mark, markSize);
    const QRect corner(view->width() - mark->width() - 8 + kVideoMarkPad, 8 - kVideoMarkPad, mark->width(),
                       mark->height());
    mark->move(QStyle::visualRect(layoutDirection(), view->rect(), corner).topLeft());
    const int fullSize = focused ? 22 : 18;
    QToolButton* full = fullButtons_.value(order[i].track);
    full->setIcon(materialIcon(QStringLiteral("fullscreen"), Qt::white, fullSize));
    full->setIconSize(QSize(fullSize, fullSize));
    full->setFixedSize(fullSize + 6, fullSize + 6);
    const QRect bottom(view->width() - full->width() - 5, view->height() - full->height() - 5, full->width(),
                       full->height());
    full->move(QStyle::visualRect(layoutDirection(), view->rect(), bottom).topLeft());
  }
}

bool VoiceVideoArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize) relayout();
  if (event->type() == QEvent::MouseButtonDblClick) {
    auto* view = qobject_cast<VideoTileView*>(watched);
    if (view && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      openFullscreen(view->tile().track);
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* view = qobject_cast<VideoTileView*>(watched);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (view && mouse->button() == Qt::LeftButton && view->rect().contains(mouse->position().toPoint())) {
      toggleFocus(view->tile().track);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void VoiceVideoArea::toggleFocus(const QString& track) {
  if (!session_) return;
  // The focus is written without a session notification: only this view redraws.
  if (shownFocus() == track) {
    session_->focusedTrack.reset();
  } else {
    session_->focusedTrack = track;
  }
  relayout();
}

VoiceFullscreenView* VoiceVideoArea::openFullscreen(const QString& track) {
  if (!session_ || fullscreen_) return fullscreen_;
  for (const VoiceTile& tile : tiles_) {
    if (tile.track != track) continue;
    session_->setFullscreenTrack(track);
    blankFullscreenOwnTile();
    fullscreen_ = new VoiceFullscreenView(*session_, tile, this);
    QPointer<VoiceSession> session(session_);
    connect(fullscreen_, &VoiceFullscreenView::closed, this, [this, session, track] {
      if (session && session->fullscreenTrack() == track) session->setFullscreenTrack(std::nullopt);
      blankFullscreenOwnTile();
    });
    return fullscreen_;
  }
  return nullptr;
}

}  // namespace tavrune
