#include "features/voice/voice/presentation/overlay/game_voice_overlay.h"

#include "core/app_kernel/l10n.h"
#include "core/voice_session/voice_session.h"
#include "features/chat/chat/presentation/pages/text_channel_page.h"
#include "features/voice/voice/presentation/overlay/game_video_viewer.h"
#include "features/voice/voice/presentation/overlay/game_voice_controls.h"
#include "features/voice/voice/presentation/views/video_tile_view.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/plain_tooltip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace tavrune {

namespace {

constexpr int kMemberBarHeight = 46;
constexpr int kGameControlsHeight = 52;
constexpr int kDividerWidth = 8;
constexpr int kHandleHeight = 8;
constexpr int kPanelHeaderHeight = 40;
constexpr int kDockTileHeight = 64;
constexpr int kNarrowDock = 400;
const QColor kTalkingGreen(0x23, 0xA5, 0x5A);

// A bar the pointer drags; it reports each move.
class GameVoiceDragBar : public QWidget {
 public:
  GameVoiceDragBar(Qt::Orientation along, std::function<void(QPoint)> moved, QWidget* parent)
      : QWidget(parent), moved_(std::move(moved)) {
    setCursor(along == Qt::Vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override { last_ = e->globalPosition().toPoint(); }
  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint now = e->globalPosition().toPoint();
    if (moved_) moved_(now - last_);
    last_ = now;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(128, 128, 128, 90));
    const QRectF r = rect();
    const QRectF grip = width() < height() ? QRectF(r.center().x() - 1.5, r.center().y() - 14, 3, 28)
                                           : QRectF(r.center().x() - 14, r.center().y() - 1.5, 28, 3);
    p.drawRoundedRect(grip, 1.5, 1.5);
  }

 private:
  std::function<void(QPoint)> moved_;
  QPoint last_;
};

// A round letter avatar: a green ring while talking, the letter dim while muted.
QLabel* gameVoiceAvatar(const VoiceMember& m, int size, QWidget* parent) {
  auto* avatar = new QLabel(parent);
  avatar->setTextFormat(Qt::PlainText);
  avatar->setText(gameVoiceInitial(m.name));
  avatar->setObjectName(QStringLiteral("gameVoiceAvatar_") + m.name);
  avatar->setFixedSize(size, size);
  avatar->setAlignment(Qt::AlignCenter);
  const QString ring = m.talking ? kTalkingGreen.name() : QStringLiteral("transparent");
  avatar->setStyleSheet(QStringLiteral("QLabel { background: #5865F2; color: %1; border: 2px solid %2;"
                                       " border-radius: %3px; font-weight: 600; }")
                            .arg(m.muted ? QStringLiteral("rgba(255,255,255,0.45)") : QStringLiteral("white"), ring)
                            .arg(size / 2));
  setPlainToolTip(avatar, m.name);
  return avatar;
}

// Bright while its state is on, dim while off, in the colour of its place.
QToolButton* gameVoiceIconButton(const QString& name, const QString& icon, const QString& tip, bool bright,
                                 QWidget* parent, QColor base = Qt::white) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setAutoRaise(true);
  QColor colour = base;
  if (!bright) colour.setAlpha(120);
  b->setIcon(materialIcon(icon, colour, 20));
  b->setIconSize(QSize(20, 20));
  b->setCursor(Qt::PointingHandCursor);
  setPlainToolTip(b, tip);
  b->setAccessibleName(tip);
  return b;
}

// Opens the viewer on a tap of a video.
class GameVoiceTapFilter : public QObject {
 public:
  GameVoiceTapFilter(std::function<void()> tapped, QObject* parent) : QObject(parent), tapped_(std::move(tapped)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease && tapped_) {
      QMetaObject::invokeMethod(this, tapped_, Qt::QueuedConnection);
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> tapped_;
};

}  // namespace

GameVoiceOverlay::GameVoiceOverlay(VoiceSession& session, QWidget* game, Params params, QWidget* parent)
    : QWidget(parent), session_(&session), game_(game), params_(std::move(params)) {
  setObjectName(QStringLiteral("gameVoiceOverlay"));
  if (game_) game_->setParent(this);
  connect(&session, &VoiceSession::changed, this, &GameVoiceOverlay::rebuild);
  rebuild();
}

GameVoiceOverlay::~GameVoiceOverlay() {
  // The sheet lies over the window, not the overlay: it goes with it.
  delete chatSheet_;
  // A claim made is released at once on closing.
  if (claimHeld_ && session_) session_->releaseView();
  claimHeld_ = false;
}

bool GameVoiceOverlay::chatAvailable() const {
  if (!session_) return false;
  return gameVoiceChatAvailable(session_->inMatch(), session_->inMeeting(), session_->channelId(),
                                params_.sessionToken);
}

// One chat page per overlay and channel: the session's notifications never
// rebuild it, so a draft in its composer stays.
void GameVoiceOverlay::ensureChat() {
  if (!chatAvailable()) return;
  if (chat_ && chatChannel_ == session_->channelId()) return;
  delete chat_;
  TextChannelPage::Params p;
  p.channelId = session_->channelId();
  p.name = session_->channelName();
  p.username = session_->username();
  p.token = params_.sessionToken;
  p.embedded = true;
  p.gateway = params_.gateway;
  p.isVoiceChat = true;
  chat_ = new TextChannelPage(std::move(p), this);
  chat_->setObjectName(QStringLiteral("gameVoiceChatPage"));
  chat_->hide();
  chatChannel_ = session_->channelId();
}

VideoTileView* GameVoiceOverlay::tileView(const VoiceTile& tile, QWidget* parent) {
  // Keyed by track: a rebuild keeps the running view of a track.
  QPointer<VideoTileView>& view = tileViews_[tile.track];
  if (!view) {
    view = new VideoTileView(tile, session_ ? session_->room() : nullptr, parent);
    view->setObjectName(QStringLiteral("gameVoiceTile_") + tile.track);
    view->setCursor(Qt::PointingHandCursor);
    const QString track = tile.track;
    view->installEventFilter(new GameVoiceTapFilter(
        [this, track] {
          if (!session_) return;
          for (const VoiceTile& t : session_->videoTiles()) {
            if (t.track == track) openViewer(t);
          }
        },
        view));
  } else {
    view->setParent(parent);
    view->setTile(tile);
  }
  view->show();
  return view;
}

void GameVoiceOverlay::rebuild() {
  if (rebuilding_ || !session_) return;
  rebuilding_ = true;
  const QList<VoiceTile> tiles = session_->room() ? session_->videoTiles() : QList<VoiceTile>();
  layout_ = gameVoiceLayout(session_->room() != nullptr, session_->channelId(), static_cast<int>(tiles.size()),
                            width(), height(), params_.compact, expanded_);
  syncVideoClaim(layout_.videoClaim);

  // The chat sheet belongs to the dock; another form closes it.
  const bool sheetStays = chatSheet_ && !layout_.gameOnly && !layout_.wide && expanded_;
  if (chatSheet_ && !sheetStays) closeChatSheet();
  // Views that live on across builds go back to the overlay first (the chat
  // stays in an open sheet).
  if (chat_ && !sheetStays) {
    chat_->setParent(this);
    chat_->hide();
  }
  for (auto it = tileViews_.begin(); it != tileViews_.end();) {
    bool still = false;
    for (const VoiceTile& t : tiles) still = still || t.track == it.key();
    if (!still || !*it) {
      if (*it) (*it)->deleteLater();
      it = tileViews_.erase(it);
      continue;
    }
    (*it)->setParent(this);
    (*it)->hide();
    ++it;
  }
  delete chrome_;
  chrome_ = nullptr;
  memberBar_ = gameControls_ = divider_ = panel_ = dock_ = reopen_ = nullptr;
  panelColumn_ = nullptr;

  if (!layout_.gameOnly) {
    ensureChat();
    chrome_ = new QWidget(this);
    chrome_->setObjectName(QStringLiteral("gameVoiceChrome"));
    chrome_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (!expanded_) {
      reopen_ = buildReopenChip(chrome_, !layout_.wide);
    } else if (layout_.wide) {
      memberBar_ = buildMemberBar(chrome_);
      auto* controls = new GameVoiceControls(*session_, false, false, chrome_);
      gameControls_ = controls;
      divider_ = new GameVoiceDragBar(Qt::Vertical, [this](QPoint d) { dragDivider(layoutDirection() == Qt::RightToLeft ? -d.x() : d.x()); }, chrome_);
      divider_->setObjectName(QStringLiteral("gameVoiceDivider"));
      panel_ = buildPanel(chrome_, tiles, showChat_ && chatAvailable());
    } else {
      dock_ = buildDock(chrome_, tiles);
    }
  }
  rebuilding_ = false;
  place();
}

QWidget* GameVoiceOverlay::buildMemberBar(QWidget* parent) {
  auto* bar = new QWidget(parent);
  bar->setObjectName(QStringLiteral("gameVoiceMembers"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(10, 6, 10, 6);
  row->setSpacing(12);
  for (const VoiceMember& m : session_->members()) {
    auto* chip = new QWidget(bar);
    chip->setObjectName(QStringLiteral("gameVoiceMember_") + m.name);
    auto* c = new QHBoxLayout(chip);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(6);
    c->addWidget(gameVoiceAvatar(m, 28, chip));
    auto* name = new QLabel(m.name, chip);
    name->setTextFormat(Qt::PlainText);
    QFont f = name->font();
    f.setBold(m.talking);
    name->setFont(f);
    if (m.muted) name->setStyleSheet(QStringLiteral("color: rgba(128,128,128,0.9);"));
    c->addWidget(name);
    if (m.muted) c->addWidget(materialIconLabel(QStringLiteral("mic_off"), 14, QColor(0xED, 0x42, 0x45), chip));
    row->addWidget(chip);
  }
  row->addStretch(1);
  return bar;
}

QWidget* GameVoiceOverlay::buildPanel(QWidget* parent, const QList<VoiceTile>& tiles, bool chatShown) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QStringLiteral("gameVoicePanel"));
  panel->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* header = new QWidget(panel);
  header->setObjectName(QStringLiteral("gameVoicePanelHeader"));
  header->setFixedHeight(kPanelHeaderHeight);
  auto* h = new QHBoxLayout(header);
  h->setContentsMargins(10, 0, 6, 0);
  h->setSpacing(6);
  const QColor ink = panel->palette().color(QPalette::WindowText);
  h->addWidget(materialIconLabel(QStringLiteral("volume_up"), 18, ink, header));
  auto* title = new QLabel(t("voice_l"), header);
  QFont f = title->font();
  f.setBold(true);
  title->setFont(f);
  h->addWidget(title, 1);
  if (!tiles.isEmpty()) {
    auto* video = gameVoiceIconButton(QStringLiteral("gameVoiceVideoToggle"), QStringLiteral("videocam"), t("video_l"),
                                      showVideo_, header, ink);
    connect(video, &QToolButton::clicked, this, [this] {
      showVideo_ = !showVideo_;
      QMetaObject::invokeMethod(this, &GameVoiceOverlay::rebuild, Qt::QueuedConnection);
    });
    h->addWidget(video);
  }
  if (chatAvailable()) {
    auto* chat = gameVoiceIconButton(QStringLiteral("gameVoiceChatToggle"), QStringLiteral("chat_bubble_outline"),
                                     t("chat_l"), showChat_, header, ink);
    connect(chat, &QToolButton::clicked, this, [this] {
      showChat_ = !showChat_;
      QMetaObject::invokeMethod(this, &GameVoiceOverlay::rebuild, Qt::QueuedConnection);
    });
    h->addWidget(chat);
  }
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  auto* collapse = gameVoiceIconButton(QStringLiteral("gameVoicePanelCollapse"),
                                       rtl ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"),
                                       t("collapse"), true, header, ink);
  connect(collapse, &QToolButton::clicked, this, [this] {
    expanded_ = false;
    QMetaObject::invokeMethod(this, &GameVoiceOverlay::rebuild, Qt::QueuedConnection);
  });
  h->addWidget(collapse);
  column->addWidget(header);

  const bool videoShown = showVideo_ && !tiles.isEmpty();
  const double pw = GameVoicePanel::clampWidth(panelWidth_, width());
  const double tileH = GameVoiceSplit::tileHeight(pw);
  QWidget* videoColumn = nullptr;
  if (videoShown) {
    auto* scroll = new QScrollArea(panel);
    scroll->setObjectName(QStringLiteral("gameVoiceVideoColumn"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget(scroll);
    auto* v = new QVBoxLayout(list);
    v->setContentsMargins(8, 0, 8, 0);
    v->setSpacing(static_cast<int>(GameVoiceSplit::kGap));
    for (const VoiceTile& tile : tiles) {
      VideoTileView* view = tileView(tile, list);
      view->setFixedHeight(static_cast<int>(std::round(tileH)));
      v->addWidget(view);
    }
    v->addStretch(1);
    scroll->setWidget(list);
    videoColumn = scroll;
  }
  if (videoShown && chatShown) {
    const double share = GameVoiceSplit::share(split_, pw, static_cast<int>(tiles.size()), panelBodyHeight());
    lastSplit_ = share;
    const int videoParts = static_cast<int>(std::lround(share * 1000));
    panelColumn_ = column;
    videoIndex_ = column->count();
    column->addWidget(videoColumn, videoParts);
    auto* handle = new GameVoiceDragBar(Qt::Horizontal, [this](QPoint d) { dragHandle(d.y()); }, panel);
    handle->setObjectName(QStringLiteral("gameVoiceSplitHandle"));
    handle->setFixedHeight(kHandleHeight);
    column->addWidget(handle);
    chat_->setParent(panel);
    chat_->show();
    column->addWidget(chat_, 1000 - videoParts);
  } else if (videoShown) {
    column->addWidget(videoColumn, 1);
  } else if (chatShown) {
    chat_->setParent(panel);
    chat_->show();
    column->addWidget(chat_, 1);
  } else {
    column->addStretch(1);
  }
  auto* line = new QFrame(panel);
  line->setFrameShape(QFrame::HLine);
  line->setFixedHeight(1);
  column->addWidget(line);
  column->addWidget(new GameVoiceControls(*session_, false, false, panel), 0, Qt::AlignHCenter);
  return panel;
}

QWidget* GameVoiceOverlay::buildAvatarStrip(QWidget* parent) {
  auto* strip = new QWidget(parent);
  strip->setObjectName(QStringLiteral("gameVoiceAvatars"));
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  const GameVoiceAvatars avatars = gameVoiceAvatars(session_->members());
  for (const VoiceMember& m : avatars.shown) row->addWidget(gameVoiceAvatar(m, 30, strip));
  if (avatars.more > 0) {
    auto* more = new QLabel(strip);
    more->setTextFormat(Qt::PlainText);
    more->setText(QStringLiteral("+%1").arg(avatars.more));
    more->setObjectName(QStringLiteral("gameVoiceAvatarsMore"));
    more->setStyleSheet(QStringLiteral("color: white;"));
    row->addWidget(more);
  }
  row->addStretch(1);
  return strip;
}

QWidget* GameVoiceOverlay::buildDock(QWidget* parent, const QList<VoiceTile>& tiles) {
  auto* dock = new QWidget(parent);
  dock->setObjectName(QStringLiteral("gameVoiceDock"));
  dock->setAttribute(Qt::WA_StyledBackground);
  dock->setStyleSheet(QStringLiteral("QWidget#gameVoiceDock { background: rgba(17,18,20,0.94);"
                                     " border-top: 1px solid rgba(255,255,255,0.12); }"));
  auto* column = new QVBoxLayout(dock);
  column->setContentsMargins(8, 6, 8, 6);
  column->setSpacing(6);
  const bool narrow = width() < kNarrowDock;
  if (!tiles.isEmpty() && !layout_.shortWindow && showVideo_) {
    auto* scroll = new QScrollArea(dock);
    scroll->setObjectName(QStringLiteral("gameVoiceDockTiles"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setFixedHeight(kDockTileHeight);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget(scroll);
    auto* row = new QHBoxLayout(list);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(GameVoiceSplit::kGap));
    for (const VoiceTile& tile : tiles) {
      VideoTileView* view = tileView(tile, list);
      view->setFixedSize(static_cast<int>(std::lround(kDockTileHeight * 1.6)), kDockTileHeight);
      row->addWidget(view);
    }
    row->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll);
  }
  if (narrow && !session_->members().isEmpty()) {
    QWidget* line = buildAvatarStrip(dock);
    line->setFixedHeight(34);
    column->addWidget(line);
  }
  auto* row = new QHBoxLayout();
  row->setSpacing(8);
  if (!tiles.isEmpty() && layout_.shortWindow) {
    auto* video = new QToolButton(dock);
    video->setObjectName(QStringLiteral("gameVoiceVideoButton"));
    video->setAutoRaise(true);
    video->setIcon(materialIcon(QStringLiteral("screen_share"), kTalkingGreen, 22));
    video->setIconSize(QSize(22, 22));
    video->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (tiles.size() > 1) video->setText(QString::number(tiles.size()));
    setPlainToolTip(video, tiles.first().label);
    const VoiceTile first = tiles.first();
    connect(video, &QToolButton::clicked, this, [this, first] { openViewer(first); });
    row->addWidget(video);
  } else if (!tiles.isEmpty()) {
    auto* video = gameVoiceIconButton(QStringLiteral("gameVoiceVideoToggle"), QStringLiteral("videocam"), t("video_l"),
                                      showVideo_, dock);
    connect(video, &QToolButton::clicked, this, [this] {
      showVideo_ = !showVideo_;
      QMetaObject::invokeMethod(this, &GameVoiceOverlay::rebuild, Qt::QueuedConnection);
    });
    row->addWidget(video);
  }
  if (!narrow) {
    row->addWidget(buildAvatarStrip(dock), 1);
  } else {
    row->addStretch(1);
  }
  auto* controls = new GameVoiceControls(*session_, true, chatAvailable(), dock);
  connect(controls, &GameVoiceControls::chatRequested, this, &GameVoiceOverlay::openChatSheet);
  connect(controls, &GameVoiceControls::collapseRequested, this, [this] {
    expanded_ = false;
    QMetaObject::invokeMethod(this, &GameVoiceOverlay::rebuild, Qt::QueuedConnection);
  });
  row->addWidget(controls);
  column->addLayout(row);
  return dock;
}

QWidget* GameVoiceOverlay::buildReopenChip(QWidget* parent, bool dock) {
  auto* chip = new QToolButton(parent);
  chip->setObjectName(QStringLiteral("gameVoiceReopen"));
  chip->setIcon(materialIcon(QStringLiteral("headset_mic"), Qt::white, 22));
  chip->setIconSize(QSize(22, 22));
  chip->setFixedSize(dock ? 44 : 36, dock ? 44 : 36);
  chip->setCursor(Qt::PointingHandCursor);
  chip->setStyleSheet(QStringLiteral("QToolButton { background: rgba(17,18,20,0.9); border-radius: %1px; }")
                          .arg(dock ? 22 : 18));
  setPlainToolTip(chip, t("expand"));
  chip->setAccessibleName(t("expand"));
  connect(chip, &QToolButton::clicked, this, [this] {
    expanded_ = true;
    QMetaObject::invokeMethod(this, &GameVoiceOverlay::rebuild, Qt::QueuedConnection);
  });
  return chip;
}

double GameVoiceOverlay::panelBodyHeight() const {
  return std::max(0, height() - kPanelHeaderHeight - 1 - kGameControlsHeight);
}

void GameVoiceOverlay::place() {
  const QRect all = rect();
  const auto visual = [this, &all](const QRect& r) { return QStyle::visualRect(layoutDirection(), all, r); };
  if (game_) game_->show();
  if (chrome_) {
    chrome_->setGeometry(all);
    chrome_->show();
  }
  if (layout_.gameOnly || !expanded_ || !layout_.wide) {
    if (game_) game_->setGeometry(all);
  }
  if (reopen_) {
    const QSize s = reopen_->size();
    const QRect at = layout_.wide ? QRect(all.width() - s.width() - 8, 8, s.width(), s.height())
                                  : QRect(all.width() - s.width() - 10, all.height() - s.height() - 10, s.width(), s.height());
    reopen_->setGeometry(visual(at));
  }
  if (panel_) {
    const int pw = static_cast<int>(std::round(GameVoicePanel::clampWidth(panelWidth_, all.width())));
    const int left = std::max(0, all.width() - pw - kDividerWidth);
    memberBar_->setGeometry(visual(QRect(0, 0, left, kMemberBarHeight)));
    if (game_) game_->setGeometry(visual(QRect(0, kMemberBarHeight, left, all.height() - kMemberBarHeight - kGameControlsHeight)));
    gameControls_->setGeometry(visual(QRect(0, all.height() - kGameControlsHeight, left, kGameControlsHeight)));
    divider_->setGeometry(visual(QRect(left, 0, kDividerWidth, all.height())));
    panel_->setGeometry(visual(QRect(left + kDividerWidth, 0, pw, all.height())));
    const int tileH = static_cast<int>(std::round(GameVoiceSplit::tileHeight(pw)));
    for (const QPointer<VideoTileView>& view : tileViews_) {
      if (view && view->isVisible() && panel_->isAncestorOf(view)) view->setFixedHeight(tileH);
    }
  }
  if (dock_) {
    const int h = dock_->sizeHint().height();
    dock_->setGeometry(0, all.height() - h, all.width(), h);
  }
  // The chrome lies over the game only where it draws.
  if (chrome_) {
    QRegion mask;
    for (QWidget* w : {memberBar_, gameControls_, divider_, panel_, dock_, reopen_}) {
      if (w) mask += w->geometry();
    }
    chrome_->setMask(mask.isEmpty() ? QRegion(0, 0, 1, 1) : mask);
    chrome_->raise();
  }
}

void GameVoiceOverlay::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const GameVoiceLayout before = layout_;
  const QList<VoiceTile> tiles = session_ && session_->room() ? session_->videoTiles() : QList<VoiceTile>();
  const GameVoiceLayout now = session_ ? gameVoiceLayout(session_->room() != nullptr, session_->channelId(),
                                                         static_cast<int>(tiles.size()), width(), height(),
                                                         params_.compact, expanded_)
                                       : GameVoiceLayout{};
  // A change of form builds again; otherwise the parts only move.
  if (now.wide != before.wide || now.shortWindow != before.shortWindow || now.gameOnly != before.gameOnly ||
      (dock_ && (width() < kNarrowDock) != (dock_->width() < kNarrowDock))) {
    rebuild();
  } else {
    place();
  }
}

void GameVoiceOverlay::dragDivider(double dx) {
  panelWidth_ = GameVoicePanel::dragged(panelWidth_, dx, width());
  place();
}

void GameVoiceOverlay::dragHandle(double dy) {
  split_ = GameVoiceSplit::dragged(split_, lastSplit_, dy, panelBodyHeight());
  // The handle under the pointer stays: only the shares move.
  if (!panelColumn_ || !split_) return;
  lastSplit_ = *split_;
  const int videoParts = static_cast<int>(std::lround(*split_ * 1000));
  panelColumn_->setStretch(videoIndex_, videoParts);
  panelColumn_->setStretch(videoIndex_ + 2, 1000 - videoParts);
}

void GameVoiceOverlay::syncVideoClaim(bool claim) {
  if (claim == claimWanted_) return;
  claimWanted_ = claim;
  QPointer<GameVoiceOverlay> self(this);
  // After the frame in hand; nothing once the overlay is gone.
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (!self || !self->session_ || self->claimWanted_ == self->claimHeld_) return;
        self->claimHeld_ = self->claimWanted_;
        if (self->claimHeld_) {
          self->session_->claimView();
        } else {
          self->session_->releaseView();
        }
      },
      Qt::QueuedConnection);
}

void GameVoiceOverlay::openViewer(const VoiceTile& tile) {
  if (!session_) return;
  new GameVideoViewer(*session_, tile, this);
}

// The chat goes back to the overlay, kept for the next opening.
void GameVoiceOverlay::closeChatSheet() {
  if (chat_ && chatSheet_ && chatSheet_->isAncestorOf(chat_)) {
    chat_->setParent(this);
    chat_->hide();
  }
  delete chatSheet_;
}

void GameVoiceOverlay::openChatSheet() {
  if (chatSheet_ || !chat_) return;
  QWidget* host = window();
  auto* backdrop = new QWidget(host);
  backdrop->setObjectName(QStringLiteral("gameVoiceChatSheet"));
  backdrop->setAttribute(Qt::WA_StyledBackground);
  backdrop->setStyleSheet(QStringLiteral("QWidget#gameVoiceChatSheet { background: rgba(0,0,0,0.45); }"));
  backdrop->setGeometry(host->rect());
  auto* sheet = new QWidget(backdrop);
  sheet->setObjectName(QStringLiteral("gameVoiceChatSheetBody"));
  sheet->setAttribute(Qt::WA_NoMousePropagation);
  sheet->setAutoFillBackground(true);
  const int h = static_cast<int>(std::round(host->height() * 0.78));
  sheet->setGeometry(0, host->height() - h, host->width(), h);
  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(0, 6, 0, 0);
  column->setSpacing(6);
  auto* grab = new QWidget(sheet);
  grab->setFixedSize(40, 4);
  grab->setStyleSheet(QStringLiteral("background: rgba(128,128,128,0.7); border-radius: 2px;"));
  column->addWidget(grab, 0, Qt::AlignHCenter);
  chat_->setParent(sheet);
  chat_->show();
  column->addWidget(chat_, 1);
  // A tap beside the sheet closes it.
  backdrop->installEventFilter(new GameVoiceTapFilter([this] { closeChatSheet(); }, backdrop));
  chatSheet_ = backdrop;
  backdrop->show();
  backdrop->raise();
}

}  // namespace tavrune
