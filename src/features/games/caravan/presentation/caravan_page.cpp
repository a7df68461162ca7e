/*
 * Hosts one caravan game as a stack of full-page layers over a world view, and chooses among them
 * by the phase in the controller's state. The controller's changed signal leads to refresh, which
 * sets visibility and contents, restores the stacking order and ends in placeLayers for the
 * geometry. Keys pressed in the world arrive in onActionKey, while the HUD's buttons call the same
 * task, sabotage and map methods directly. The controller must exist before the layers, which hold
 * references to it, and the world view must go before the game it draws.
 */
#include "features/games/caravan/presentation/caravan_page.h"

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "core/voice_session/voice_session.h"
#include "features/games/caravan/domain/caravan_map.h"
#include "features/games/caravan/presentation/caravan_game.h"
#include "features/games/caravan/presentation/caravan_hud.h"
#include "features/games/caravan/presentation/caravan_lobby_card.h"
#include "features/games/caravan/presentation/caravan_meeting_views.h"
#include "features/games/caravan/presentation/caravan_play_layout.h"
#include "features/games/caravan/presentation/caravan_task_dialog.h"
#include "features/games/caravan/presentation/controllers/caravan_controller.h"
#include "features/games/platform/presentation/board_game_page.h"
#include "features/games/platform/presentation/game_entry_panel.h"
#include "shared/game_engine/game_engine_view.h"
#include "shared/game_ui/close_game_surface.h"
#include "shared/game_ui/game_confirm_reset.h"
#include "shared/game_ui/game_error_view.h"
#include "shared/game_ui/game_reconnecting_veil.h"
#include "shared/game_ui/game_watch_chips.h"
#include "shared/responsive/landscape_game_pages.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/dark_surface.h"
#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/tap_row.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

// The corner radius of 22 is half the fixed 44 pixels, which makes the square button a circle.
// Name and icon are read as Latin-1.
QToolButton* caravanRoundButton(const char* name, const char* icon, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setIcon(materialIcon(QString::fromLatin1(icon), Qt::white, 22));
  b->setFixedSize(44, 44);
  b->setStyleSheet(QStringLiteral("QToolButton{background:rgba(0,0,0,140);border-radius:22px;border:none;}"));
  return b;
}

// The red flash of a kill nearby: clear in the middle, red at the edges.
class CaravanVignette final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The radius follows the longer side. On a 1600 by 900 page it is 1.25 * 1600 / 2 = 1000
    // pixels, so the middle stays clear up to 450 pixels from the centre, and the corners, about
    // 918 away, get the strongest red the page shows.
    QRadialGradient g(QPointF(width() / 2.0, height() / 2.0), 1.25 * std::max(width(), height()) / 2.0);
    // The clear stop uses the same red with zero alpha, so only the opacity changes along the
    // gradient and not the hue.
    g.setColorAt(0.45, QColor::fromRgba(0x00E23B3B));
    g.setColorAt(0.75, QColor::fromRgba(0x14E23B3B));
    g.setColorAt(1.0, QColor::fromRgba(0x66E23B3B));
    p.fillRect(rect(), g);
  }
};

// A QSet has no fixed order, so names taken from it directly could change places between
// refreshes.
QStringList caravanSorted(const QSet<QString>& names) {
  QStringList out(names.begin(), names.end());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

CaravanPage::CaravanPage(VoiceSession& session, const QString& channel, QWidget* parent)
    : QWidget(parent), session_(session), channel_(channel) {
  setObjectName(QStringLiteral("caravanPage"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xFF15110C));
  setPalette(pal);
  markDarkSurface(this);
  // placeLayers reads this direction back to mirror the controls for Arabic.
  setLayoutDirection(L10n::lang() == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
  new LandscapeGamePageMixin(this);
  controller_ = new CaravanController(session, channel, {}, this);
  new GameReconnectingVeil(controller_->socket(), this);
  // The game takes the controller by reference and the view below takes the game, hence this order
  // of creation.
  game_ = std::make_unique<CaravanGame>(*controller_);
  game_->onAction = [this](const QString& action) { onActionKey(action); };
  world_ = new GameEngineView(*game_, this);
  world_->setObjectName(QStringLiteral("caravanGame"));
  connect(world_, &GameEngineView::keysReleased, this, [this] { game_->releaseKeys(); });

  vignette_ = new CaravanVignette(this);
  vignette_->setObjectName(QStringLiteral("cvVignette"));
  vignette_->setAttribute(Qt::WA_TransparentForMouseEvents);
  CaravanHudActions actions{[this] { openTask(); }, [this] { openSabotageMenu(); }, [this] { toggleMap(); },
                            [this](double x, double y) {
                              // The stick writes straight into the game, without a refresh of the
                              // page.
                              game_->joyX = x;
                              game_->joyY = y;
                            }};
  hud_ = new CaravanHud(*controller_, std::move(actions), this);
  minimap_ = new CaravanMinimap(*controller_, [this] {
    mapOpen_ = false;
    refresh();
  }, this);
  meeting_ = new CaravanMeetingView(*controller_, this);
  eject_ = new CaravanEjectScene(*controller_, this);
  lobby_ = new CaravanLobbyCard(*controller_, this);
  result_ = new CaravanResultView(*controller_, this);

  banner_ = new QLabel(this);
  banner_->setObjectName(QStringLiteral("cvBanner"));
  banner_->setAttribute(Qt::WA_TransparentForMouseEvents);
  banner_->setStyleSheet(QStringLiteral("QLabel{background:rgba(0,0,0,170);color:white;font-weight:bold;"
                                        "font-size:16px;border-radius:16px;padding:6px 18px;}"));
  close_ = caravanRoundButton("cvClose", "close", this);
  close_->setToolTip(L10n::t(QStringLiteral("cv_close")));
  close_->setAccessibleName(close_->toolTip());
  connect(close_, &QToolButton::clicked, this, [this] { closeGameSurface(this, channel_); });
  // newGame_ stays null in a global match room, so each later use of it is guarded.
  if (!isGlobalMatchRoom(channel)) {
    newGame_ = caravanRoundButton("cvNewGame", "refresh", this);
    newGame_->setToolTip(L10n::t(QStringLiteral("g_new_game")));
    newGame_->setAccessibleName(newGame_->toolTip());
    connect(newGame_, &QToolButton::clicked, this, [this] {
      // The answer to the question may come after the page and its controller are gone; the
      // guarded pointer then turns it into nothing.
      const QPointer<CaravanController> c(controller_);
      gameConfirmReset(this, [c] {
        if (c) c->requestReset();
      });
    });
  }
  presence_ = new QWidget(this);
  presence_->setObjectName(QStringLiteral("cvPresence"));
  auto* row = new QHBoxLayout(presence_);
  row->setContentsMargins(0, 0, 0, 0);
  chips_ = new GameWatchChips({}, {}, session.username(), true, presence_);
  row->addWidget(chips_);
  for (QWidget* part : makeGameBarParts(session, channel, presence_)) row->addWidget(part);

  // A press anywhere in play gives the keys back to the game.
  for (QWidget* layer : std::initializer_list<QWidget*>{hud_, meeting_, lobby_, result_, minimap_}) {
    layer->installEventFilter(this);
  }
  // Connected before startPlay, so that a notification sent during the start is not missed.
  connect(controller_, &CaravanController::changed, this, &CaravanPage::refresh);
  controller_->startPlay();
  refresh();
}

CaravanPage::~CaravanPage() {
  // The task dialog and the sabotage sheet belong to this page; what they
  // would do afterwards would act on a controller that is gone.
  if (task_) delete task_.data();
  // Dismissed while the controller still exists, ahead of dispose.
  if (sabotageSheet_) sabotageSheet_->dismiss();
  controller_->dispose();
  // The view refers to the game, which game_ owns. Left to Qt, the view would be deleted as a
  // child by the QWidget base destructor, after the members and so after the game.
  delete world_;
  world_ = nullptr;
}

// Only moves the focus and passes the event on, so the layer that was pressed still handles it.
// Presses outside play leave the focus alone, which lets lobby and result controls keep it.
bool CaravanPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && controller_->inPlay() && world_ && !world_->hasFocus()) {
    world_->setFocus(Qt::MouseFocusReason);
  }
  return QWidget::eventFilter(watched, event);
}

void CaravanPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Notifications that came while the page was hidden were skipped by refresh, so the current
  // state is read here.
  refresh();
  if (world_) world_->setFocus(Qt::OtherFocusReason);
}

void CaravanPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeLayers();
}

// Runs on each resize and at the end of a full refresh. It takes the sizes of the visible
// controls, lets caravanPlayLayout find places for them and applies the result. It reads whether
// the HUD is hidden, so visibility has to be settled before the call.
void CaravanPage::placeLayers() {
  const QRect all = rect();
  world_->setGeometry(all);
  for (QWidget* w : std::initializer_list<QWidget*>{vignette_, hud_, minimap_, meeting_, eject_, result_}) w->setGeometry(all);
  if (error_) error_->setGeometry(all);
  // The lobby card is at most 380 by 620 and keeps room around it; the inner max stops a tiny page
  // from giving a negative size. On an 800 by 600 page it becomes 380 by 520 at x 210, y 60, the
  // extra 20 pushing it below the top controls.
  const int w = std::min(380, std::max(0, width() - 32));
  const int h = std::min(620, std::max(0, height() - 80));
  const bool shortPage = caravanShortPage(size());
  lobby_->setShort(shortPage);
  meeting_->setShort(shortPage);
  result_->setShort(shortPage);
  lobby_->setGeometry((width() - w) / 2, (height() - h) / 2 + 20, w, h);
  CaravanPlayParts parts;
  parts.page = size();
  parts.rtl = layoutDirection() == Qt::RightToLeft;
  parts.close = close_->size();
  if (newGame_) parts.newGame = newGame_->size();
  presence_->adjustSize();
  // An empty presence row is passed on as an invalid size, and below its geometry is touched only
  // when the layout returned a place for it.
  parts.presence = presence_->sizeHint().isEmpty() ? QSize() : presence_->size();
  if (!hud_->isHidden()) hud_->fillParts(parts);
  const CaravanPlayPlaces places = caravanPlayLayout(parts);
  close_->setGeometry(places.close);
  if (newGame_) newGame_->setGeometry(places.newGame);
  if (!places.presence.isNull()) presence_->setGeometry(places.presence);
  if (!hud_->isHidden()) hud_->applyPlaces(places);
  // The banner takes the size of its current text before it is centred, so a text change must come
  // before this step.
  banner_->adjustSize();
  banner_->move((width() - banner_->width()) / 2, caravanShortPage(size()) ? 50 : 70);
}

// Brings all layers in line with the controller's state and may be called at any time after
// construction. The call at the end of the constructor returns at once, as the page is not shown
// yet; showEvent makes the first real one.
void CaravanPage::refresh() {
  // Hidden, nothing is touched: the page catches up when it shows.
  if (!isVisible()) return;
  const CaravanController& c = *controller_;
  if (c.hasError()) {
    // The view is rebuilt only for a different error text. Repeated notifications of the same
    // error keep the view and its retry button in place.
    if (errorShown_ != c.error()) {
      delete error_;
      errorShown_ = c.error();
      const QPointer<CaravanController> ctl(controller_);
      error_ = new GameErrorView(c.error(), channel_, [ctl] {
        if (ctl) ctl->retry();
      }, this);
      error_->setObjectName(QStringLiteral("cvError"));
      error_->setAutoFillBackground(true);
      QPalette pal = error_->palette();
      pal.setColor(QPalette::Window, QColor(0xF015110C));
      error_->setPalette(pal);
      // Placed here because the return below skips placeLayers; later resizes reach it there.
      error_->setGeometry(rect());
      error_->show();
      error_->raise();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{vignette_, hud_, minimap_, meeting_, eject_, lobby_, result_, banner_,
                                                      close_, presence_}) {
      w->hide();
    }
    if (newGame_) newGame_->hide();
    // shownPhase_ keeps its value during an error, so coming back to the same play does not count
    // as play beginning again.
    return;
  }
  if (error_) {
    error_->deleteLater();
    error_ = nullptr;
    // Cleared so that the same error text, if it returns, builds a new view.
    errorShown_.clear();
  }
  const QString& phase = c.view().phase;
  const bool play = phase == QLatin1String("play");
  const bool lobby = phase == QLatin1String("lobby");
  // Compared before shownPhase_ is overwritten. It is true only on the first refresh of a play
  // phase; taking the focus on each one would pull it away from other controls.
  if (play && shownPhase_ != phase) giveKeysToWorld();
  shownPhase_ = phase;
  // In the lobby everyone who joined counts as a player, afterwards only the living. With Ann, Bob
  // and Cy joined and Bob dead, the players are Ann and Cy, and the full joined list goes along to
  // work out who watches.
  const QStringList players = caravanSorted(lobby ? c.view().joined : c.view().alive);
  chips_->setPeople(players, spectatorsOf(caravanSorted(c.view().joined), players), true);

  vignette_->setVisible(c.killFlashVisible());
  close_->show();
  if (newGame_) newGame_->show();
  presence_->show();
  banner_->setVisible(c.bannerVisible());
  if (c.bannerVisible()) banner_->setText(L10n::t(c.bannerKey()));
  hud_->setVisible(play);
  if (play) hud_->refresh();
  // mapOpen_ survives a meeting, so a map left open shows again when play resumes.
  minimap_->setVisible(play && mapOpen_);
  if (minimap_->isVisible()) minimap_->update();
  meeting_->setVisible(phase == QLatin1String("meeting"));
  if (meeting_->isVisible()) meeting_->refresh();
  eject_->setVisible((play || phase == QLatin1String("meeting")) && c.ejectVisible());
  if (eject_->isVisible()) eject_->refresh();
  lobby_->setVisible(lobby);
  if (lobby) lobby_->refresh();
  result_->setVisible(phase == QLatin1String("end"));
  if (result_->isVisible()) result_->refresh();
  // Stacking, bottom up: the red flash, the page's own controls, the banner,
  // then the phase layers. The HUD takes the pointer only over its parts,
  // so the controls under it stay in reach in play.
  vignette_->raise();
  close_->raise();
  if (newGame_) newGame_->raise();
  presence_->raise();
  banner_->raise();
  hud_->raise();
  minimap_->raise();
  meeting_->raise();
  eject_->raise();
  lobby_->raise();
  result_->raise();
  // The raises above run on each refresh and would bury an open task dialog without this last one.
  if (task_) task_->raise();
  // Comes last because the HUD's visibility and the banner's text, both set above, decide the
  // sizes.
  placeLayers();
}

void CaravanPage::giveKeysToWorld() {
  // The start button or a vote took the focus and has gone with its layer:
  // the walk keys go to the world again without a click first. Focus held
  // elsewhere in the window stays where it is.
  QWidget* focused = QApplication::focusWidget();
  // No focus at all, or focus on the page or inside it, lets the world take the keys.
  if (focused && focused != this && !isAncestorOf(focused)) return;
  // An open task dialog keeps its own keyboard input.
  if (task_ && focused && task_->isAncestorOf(focused)) return;
  world_->setFocus(Qt::OtherFocusReason);
}

void CaravanPage::toggleMap() {
  mapOpen_ = !mapOpen_;
  refresh();
}

void CaravanPage::onActionKey(const QString& action) {
  CaravanController& c = *controller_;
  // Nothing here works for a dead player or outside play, the map key included. The tests below
  // repeat the conditions of each action, since a key can be pressed when its action is not on
  // offer.
  if (!c.inPlay() || !c.amAlive()) return;
  if (action == QLatin1String("kill")) {
    // With nobody to kill the optional is empty and the key does nothing.
    if (const std::optional<QString> target = c.killTarget()) c.attemptKill(*target);
  } else if (action == QLatin1String("use")) {
    if (c.taskHere()) openTask();
  } else if (action == QLatin1String("fix")) {
    if (const std::optional<QString> panel = c.fixHere()) c.fix(*panel);
  } else if (action == QLatin1String("report")) {
    if (c.canReport()) c.report();
  } else if (action == QLatin1String("emergency")) {
    if (c.canEmergency()) c.emergency();
  } else if (action == QLatin1String("sabotage")) {
    // The menu opens for a traitor only, and not while another sabotage is running.
    if (c.amTraitor() && !c.view().sabotageActive()) openSabotageMenu();
  } else if (action == QLatin1String("vent")) {
    // One key goes both ways: out when already inside a vent, otherwise in if a vent is at hand.
    if (c.vented()) {
      c.exitVent();
    } else if (c.ventHere()) {
      c.enterVent();
    }
  } else if (action == QLatin1String("map")) {
    toggleMap();
  }
}

// The HUD button comes here without the test made for the key, so the station is looked up again.
// The guarded task_ allows one dialog at a time and turns null when the dialog is destroyed, which
// permits the next.
void CaravanPage::openTask() {
  const std::optional<QString> station = controller_->taskHere();
  if (!station || task_) return;
  const QPointer<CaravanController> c(controller_);
  // The station is fixed when the dialog opens, so a win counts for it even if taskHere would
  // answer differently by then. A lost or abandoned task reports nothing to the controller.
  const QString id = *station;
  task_ = CaravanTaskDialog::open(this, cvStationKind(id), [c, id](bool won) {
    if (won && c) c->finishTask(id);
  });
}

void CaravanPage::openSabotageMenu() {
  if (sabotageSheet_) return;
  // Created without a parent and handed to the bottom sheet at the end, once its rows are
  // complete.
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("cvSabotageMenu"));
  auto* column = new QVBoxLayout(content);
  const QPointer<CaravanController> c(controller_);
  const QPointer<CaravanPage> self(this);
  const auto entry = [&](const char* kind, const char* titleKey, const char* descKey, const char* icon, QRgb colour) {
    const QString choice = QString::fromLatin1(kind);
    const QString title = L10n::t(QString::fromLatin1(titleKey));
    // A row of the sheet's list, in the sheet's own text colours.
    auto* row = new TapRow(
        [c, self, choice] {
          if (self && self->sabotageSheet_) self->sabotageSheet_->dismiss();
          if (c) c->sabotage(choice);
        },
        content);
    row->setObjectName(QStringLiteral("cvSabotage_") + choice);
    row->setAccessibleName(title);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(14);
    line->addWidget(materialIconLabel(QString::fromLatin1(icon), 26, QColor::fromRgba(colour), row));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* heading = plainLabel(title, row);
    heading->setStyleSheet(QStringLiteral("font-weight:bold;"));
    texts->addWidget(heading);
    QLabel* description = plainLabel(L10n::t(QString::fromLatin1(descKey)), row);
    description->setWordWrap(true);
    // HexArgb writes the alpha into the colour, which the plain hex form would drop.
    description->setStyleSheet(QStringLiteral("color:%1;").arg(currentTheme().onSurfaceVariant.name(QColor::HexArgb)));
    texts->addWidget(description);
    line->addLayout(texts, 1);
    column->addWidget(row);
  };
  // The first argument does double duty: it is the value sent to the controller and the end of the
  // row's object name, as in cvSabotage_reactor.
  entry("reactor", "cv_sab_reactor", "cv_sab_reactor_desc", "local_fire_department", 0xFFE23B3B);
  entry("lights", "cv_sab_lights", "cv_sab_lights_desc", "lightbulb", 0xFFF2C14E);
  sabotageSheet_ = BottomSheet::open(this, content);
}

void registerCaravanGame() {
  const auto page = [](VoiceSession& session, const QString& channel) -> QWidget* {
    // The page is created without a parent, so whoever calls this function has to take ownership
    // of it.
    return new CaravanPage(session, channel);
  };
  registerGameEntry(GameEntryLook{QStringLiteral("caravan"),
                                  QStringLiteral("cv_title"),
                                  QStringLiteral("cv_tagline"),
                                  QStringLiteral("explore"),
                                  QColor(0xFFE23B3B),
                                  QColor(0xFF1E1F22),
                                  false,
                                  {},
                                  page});
}

}  // namespace tavrune
