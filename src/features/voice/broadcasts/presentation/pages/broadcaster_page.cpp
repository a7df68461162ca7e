/*
 * Shows a running broadcast to its streamer and turns clicks into calls on the session. A change
 * in the session leads to sync(), which reads the session again, refills the bar and the control
 * row, and remakes the tile views only when the track list differs. Sizes take another path:
 * resizeEvent() switches between side-by-side and stacked through arrange(), while a resize of the
 * tile area reaches placeTiles() through the event filter. Ending and screen sharing are
 * coroutines that may finish after the page is gone, so they check a guarded pointer.
 */
#include "features/voice/broadcasts/presentation/pages/broadcaster_page.h"

#include "core/app_kernel/l10n.h"
#include "core/logging/app_logger.h"
#include "features/voice/broadcasts/domain/layout/broadcast_tile_grid.h"
#include "features/voice/broadcasts/presentation/controllers/broadcast_session.h"
#include "features/voice/broadcasts/presentation/views/broadcast_widgets.h"
#include "features/voice/broadcasts/presentation/views/cdn_control.h"
#include "features/voice/broadcasts/presentation/views/stream_chat_panel.h"
#include "features/voice/voice/presentation/views/video_tile_view.h"
#include "shared/screen_share_picker/screen_share_picker.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/dark_surface.h"
#include "shared/views/list_state.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/page_back.h"
#include "shared/widgets/snack_bar.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <utility>

namespace tavrune {

namespace {

// The limit itself counts as wide: at 899 pixels the chat sits below the tiles, at 900 beside
// them.
constexpr int kBroadcastWideFrom = 900;

void clearBroadcasterLayout(QLayout* layout) {
  clearListRows(layout, OldRows::goNextTurn);
}

}  // namespace

BroadcasterPage::BroadcasterPage(BroadcastSession& session, bool premium, QWidget* parent)
    : QWidget(parent), session_(session), premium_(premium) {
  setObjectName(QStringLiteral("broadcaster_page"));
  // A QWidget subclass paints no style sheet background without this attribute. The sheet selects
  // by object name, so the children don't take the colour too.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#broadcaster_page{background:#111214;}"));
  markDarkSurface(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  bar_ = new QWidget(this);
  bar_->setObjectName(QStringLiteral("broadcaster_bar"));
  // A layout built with a widget as its parent installs itself there. sync() casts bar_->layout()
  // back to QHBoxLayout, so the type must stay the same in both places; the same holds for
  // controls_.
  new QHBoxLayout(bar_);
  column->addWidget(bar_);
  status_ = new QLabel(this);
  status_->setTextFormat(Qt::PlainText);
  status_->setObjectName(QStringLiteral("broadcast_status"));
  status_->setStyleSheet(QStringLiteral("color:#949ba4;padding:4px 12px;"));
  column->addWidget(status_);
  audioNote_ = new QLabel(L10n::t(QStringLiteral("broadcast_win_audio_note")), this);
  audioNote_->setObjectName(QStringLiteral("broadcast_audio_note"));
  audioNote_->setWordWrap(true);
  audioNote_->setStyleSheet(QStringLiteral("background:#f0b232;color:#111;padding:6px 12px;"));
  column->addWidget(audioNote_);

  auto* mainHolder = new QWidget(this);
  main_ = new QBoxLayout(QBoxLayout::TopToBottom, mainHolder);
  main_->setContentsMargins(0, 0, 0, 0);
  tiles_ = new QWidget(mainHolder);
  tiles_->setObjectName(QStringLiteral("broadcast_tiles"));
  // Placed by hand: a grid layout stretched each tile to the area.
  tiles_->installEventFilter(this);
  chat_ = new StreamChatPanel(session_, mainHolder);
  column->addWidget(mainHolder, 1);
  cdn_ = new CdnControl(session_, premium_, this);
  connect(cdn_, &CdnControl::pushRequested, this, &BroadcasterPage::pushRequested);
  column->addWidget(cdn_, 0, Qt::AlignHCenter);
  controls_ = new QWidget(this);
  new QHBoxLayout(controls_);
  column->addWidget(controls_);
  // Puts the tiles and the chat into main_ for the first time. resizeEvent() can't be relied on
  // for this, as it calls arrange() only when the width crosses the limit.
  arrange();
  connect(&session_, &BroadcastSession::changed, this, &BroadcasterPage::sync);
  sync();
}

bool BroadcasterPage::eventFilter(QObject* watched, QEvent* event) {
  // The layout can resize the tile area without the page itself changing size, for instance when
  // the status line hides, so the area is watched directly. The event is still passed on.
  if (watched == tiles_ && event->type() == QEvent::Resize) placeTiles();
  return QWidget::eventFilter(watched, event);
}

void BroadcasterPage::placeTiles() {
  // A single view that is not a VideoTileView is the "no video" note. It fills the area less 8
  // pixels on each side, so an area of 400 by 300 gives it 384 by 284.
  if (tileViews_.size() == 1 && !qobject_cast<VideoTileView*>(tileViews_.first())) {
    tileViews_.first()->setGeometry(tiles_->rect().adjusted(8, 8, -8, -8));
    return;
  }
  const QList<QRect> rects = broadcastTileRects(tiles_->size(), static_cast<int>(tileViews_.size()));
  for (int i = 0; i < tileViews_.size(); ++i) {
    // There may be fewer rectangles than views. Views without one are hidden rather than deleted,
    // and shown again when a later size yields enough rectangles.
    if (i < rects.size()) {
      tileViews_[i]->setGeometry(rects[i]);
      tileViews_[i]->show();
    } else {
      tileViews_[i]->hide();
    }
  }
}

void BroadcasterPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Going from 950 to 1000 changes nothing here, while going from 950 to 880 swaps the layout.
  if ((width() >= kBroadcastWideFrom) != wide_) arrange();
}

void BroadcasterPage::arrange() {
  wide_ = width() >= kBroadcastWideFrom;
  // removeWidget() only takes a widget out of the layout and doesn't delete it. Adding both again
  // in this order keeps the tiles first, at the left or on top, and gives them the stretch.
  main_->removeWidget(tiles_);
  main_->removeWidget(chat_);
  main_->setDirection(wide_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  main_->addWidget(tiles_, 1);
  main_->addWidget(chat_);
  // setFixedWidth() and setFixedHeight() set both the minimum and the maximum. Without this reset,
  // the width of 320 from the wide form would stay in force when the chat moves below the tiles
  // with a height of 220.
  chat_->setMinimumSize(0, 0);
  chat_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (wide_) {
    chat_->setFixedWidth(320);
  } else {
    chat_->setFixedHeight(220);
  }
}

void BroadcasterPage::sync() {
  // Both parts are needed: in streamer mode without a room, the status line stays visible and the
  // CDN panel stays hidden.
  const bool live = session_.mode() == BroadcastMode::Streamer && session_.room();
  // The bar.
  clearBroadcasterLayout(bar_->layout());
  auto* barRow = static_cast<QHBoxLayout*>(bar_->layout());
  barRow->setContentsMargins(4, 8, 12, 8);
  // Leaving keeps the broadcast running; the go-live chooser brings the
  // streamer back to it.
  auto* back = pageBackArrow(bar_, Qt::white);
  connect(back, &QToolButton::clicked, this, &BroadcasterPage::backRequested);
  barRow->addWidget(back);
  barRow->addWidget(broadcastDot(QColor(0xFFED4245), bar_));
  auto* title = new ElidedLabel(session_.title().isEmpty() ? L10n::t(QStringLiteral("go_live")) : session_.title(), bar_);
  title->setObjectName(QStringLiteral("broadcast_title"));
  title->setStyleSheet(QStringLiteral("color:white;font-size:16px;font-weight:bold;"));
  barRow->addWidget(title);
  barRow->addWidget(viewerChip(session_.viewers(), bar_));
  barRow->addStretch(1);
  auto* endButton = new QPushButton(materialIcon(QStringLiteral("stop"), Qt::white, 18),
                                    L10n::t(QStringLiteral("end_broadcast")), bar_);
  endButton->setObjectName(QStringLiteral("end_broadcast"));
  endButton->setStyleSheet(QStringLiteral("QPushButton{background:#da373c;color:white;border-radius:4px;padding:6px 12px;}"));
  connect(endButton, &QPushButton::clicked, this, &BroadcasterPage::end);
  barRow->addWidget(endButton);

  status_->setText(session_.status());
  status_->setVisible(!live);
  audioNote_->setVisible(session_.screenOn());

  // The tiles, made anew only when the tracks change, so a renderer stays
  // with its track.
  const QList<VoiceTile> tiles = session_.selfTiles();
  QStringList tracks;
  for (const VoiceTile& t : tiles) tracks.append(t.track);
  // The second test is for the first run. With no tiles, the new list and shownTiles_ are both
  // empty and so equal, and the "no video" note would not be made.
  if (tracks != shownTiles_ || tileViews_.isEmpty()) {
    shownTiles_ = tracks;
    // The member is emptied before the loop, so tileViews_ never holds views that are on their way
    // out. They are hidden at once because deleteLater() waits for the event loop, and they would
    // otherwise overlap the new ones until then.
    for (QWidget* old : std::exchange(tileViews_, {})) {
      old->hide();
      old->deleteLater();
    }
    if (tiles.isEmpty()) {
      auto* none = new QLabel(L10n::t(QStringLiteral("no_stream_video")), tiles_);
      none->setObjectName(QStringLiteral("no_stream_video"));
      none->setAlignment(Qt::AlignCenter);
      none->setWordWrap(true);
      none->setStyleSheet(QStringLiteral("color:#949ba4;"));
      tileViews_.append(none);
    } else {
      for (const VoiceTile& tile : tiles) {
        auto* view = new VideoTileView(tile, session_.room(), tiles_);
        view->setObjectName(QStringLiteral("broadcast_tile"));
        tileViews_.append(view);
      }
    }
    // Widgets added to a parent that is already visible stay hidden until shown. This comes before
    // placeTiles(), which may hide those that get no rectangle; the other way round they would
    // reappear.
    for (QWidget* view : tileViews_) view->show();
    placeTiles();
  }
  cdn_->setVisible(live);

  // The controls are made anew on each sync, so their icons and on or off states are read from the
  // session and never switched by the click itself.
  clearBroadcasterLayout(controls_->layout());
  auto* row = static_cast<QHBoxLayout*>(controls_->layout());
  row->setContentsMargins(0, 12, 0, 16);
  row->setSpacing(16);
  row->addStretch(1);
  QAbstractButton* screen = broadcastControl(QStringLiteral("screen_share"), session_.screenOn(),
                                             L10n::t(QStringLiteral("screen_share")), controls_);
  screen->setObjectName(QStringLiteral("broadcast_screen"));
  connect(screen, &QAbstractButton::clicked, this, &BroadcasterPage::toggleScreen);
  QAbstractButton* cam = broadcastControl(session_.camOn() ? QStringLiteral("videocam") : QStringLiteral("videocam_off"),
                                          session_.camOn(), L10n::t(QStringLiteral("camera")), controls_);
  cam->setObjectName(QStringLiteral("broadcast_camera"));
  connect(cam, &QAbstractButton::clicked, this, [this] { session_.toggleCam(); });
  QAbstractButton* mic = broadcastControl(session_.micOn() ? QStringLiteral("mic") : QStringLiteral("mic_off"),
                                          session_.micOn(), L10n::t(QStringLiteral("microphone")), controls_);
  mic->setObjectName(QStringLiteral("broadcast_mic"));
  connect(mic, &QAbstractButton::clicked, this, [this] { session_.toggleMic(); });
  row->addWidget(screen);
  row->addWidget(cam);
  row->addWidget(mic);
  row->addStretch(1);

  if (session_.consumeDurationLimit()) {
    // Opened on a later turn of the event loop, so sync() has finished first, also when the
    // constructor called it. The page may be gone by then, and again by the time the callback
    // runs, hence the two checks.
    QTimer::singleShot(0, this, [self = QPointer<BroadcasterPage>(this)] {
      if (!self) return;
      showPremiumUpsell(self, L10n::t(QStringLiteral("duration_limit_msg")), [self](const QString& location) {
        if (self) Q_EMIT self->pushRequested(location);
      });
    });
  }
}

void BroadcasterPage::end() {
  // The lambda captures nothing and takes the pointer as a parameter. Parameters are copied into
  // the coroutine frame, whereas captures would live in the temporary lambda object, which is gone
  // once this statement ends, while the coroutine may still be waiting.
  [](QPointer<BroadcasterPage> self) -> QCoro::Task<> {
    QCoro::Task<> stopping = self->session_.stopBroadcast();
    co_await stopping;
    if (self) Q_EMIT self->backRequested();
  }(QPointer<BroadcasterPage>(this));
}

void BroadcasterPage::toggleScreen() {
  [](QPointer<BroadcasterPage> self) -> QCoro::Task<> {
    // Taken before the first await, so the calls after it reach the session without going through
    // the page pointer, which may have become null.
    BroadcastSession* session = &self->session_;
    try {
      if (!session->screenOn()) {
        // Owns the platform's lister in the coroutine frame, which keeps it alive while the picker
        // waits for a choice. A lister given through setCaptureSources() is used as it is and
        // stays with its owner.
        std::unique_ptr<CaptureSourceLister> platform;
        CaptureSourceLister* sources = self->captureSources_;
        if (!sources) {
          platform = platformCaptureSources();
          sources = platform.get();
        }
        QCoro::Task<std::optional<ScreenShareChoice>> picking = pickScreenShare(self, *sources);
        const std::optional<ScreenShareChoice> choice = co_await picking;
        // An empty choice means nothing was picked. If the page closed while the picker was open,
        // no share is started either.
        if (!choice || !self) co_return;
        if (choice->isWindow) showSnack(self, L10n::t(QStringLiteral("screen_window_game_hint")), std::nullopt, 6000);
        QCoro::Task<> sharing = session->setScreenShare(true, choice->sourceId, choice->isWindow);
        co_await sharing;
      } else {
        QCoro::Task<> stopping = session->setScreenShare(false);
        co_await stopping;
      }
    } catch (const std::exception& e) {
      // The error is logged even when the page is gone; the message needs a page to appear on.
      AppLogger::instance().d(QStringLiteral("broadcast screen share error: ") + QString::fromUtf8(e.what()));
      if (self) showSnack(self, L10n::t(QStringLiteral("error_short")));
    }
  }(QPointer<BroadcasterPage>(this));
}

}  // namespace tavrune
