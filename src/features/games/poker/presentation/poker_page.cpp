#include "features/games/poker/presentation/poker_page.h"

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "core/voice_session/voice_session.h"
#include "features/games/poker/domain/poker_bet_rules.h"
#include "features/games/poker/domain/poker_figures.h"
#include "features/games/platform/presentation/board_game_page.h"
#include "features/games/platform/presentation/game_entry_panel.h"
#include "features/games/poker/presentation/controllers/poker_controller.h"
#include "features/games/poker/presentation/poker_pieces.h"
#include "features/games/poker/presentation/poker_raise_sheet.h"
#include "shared/drawing/drawn_once.h"
#include "shared/drawing/kept_glow_effect.h"
#include "shared/drawing/kept_style_frame.h"
#include "shared/game_ui/close_game_surface.h"
#include "shared/game_ui/game_confirm_reset.h"
#include "shared/game_ui/game_error_view.h"
#include "shared/game_ui/game_reconnecting_veil.h"
#include "shared/game_ui/game_watch_chips.h"
#include "shared/profile/centered_flow_layout.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/dark_surface.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/shaped_once_label.h"
#include "shared/typography/script_fallbacks.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace tavrune {

namespace {

constexpr int kPokerOverlayInset = 10;
constexpr int kPokerChipsFromRight = 56;

QLabel* pokerText(const QString& text, int px, int weight, const QString& color, QWidget* parent) {
  // A table repaints some thirty of these in a frame: each shaped once.
  auto* l = new ShapedOnceLabel(text, parent);
  l->setTextFormat(Qt::PlainText);
  l->setStyleSheet(QStringLiteral("color:%1;font-size:%2px;font-weight:%3;background:transparent;")
                       .arg(color)
                       .arg(px)
                       .arg(weight));
  return l;
}

// Upper case as the interface language writes it ("Elendi" gives "ELENDİ" in Turkish).
QString pokerUpper(const QString& text) { return QLocale(L10n::lang()).toUpper(text); }

bool pokerSameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QToolButton* pokerRoundButton(const QString& icon, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setIcon(materialIcon(icon, Qt::white, 20));
  b->setIconSize(QSize(20, 20));
  b->setFixedSize(36, 36);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(QStringLiteral("QToolButton{background:rgba(0,0,0,110);border:none;border-radius:18px;}"
                                  "QToolButton:hover{background:rgba(0,0,0,160);}"));
  return b;
}

QWidget* pokerRow(QWidget* parent, int spacing, std::initializer_list<QWidget*> items) {
  auto* w = new QWidget(parent);
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(spacing);
  for (QWidget* item : items) {
    item->setParent(w);
    row->addWidget(item, 0, Qt::AlignVCenter);
  }
  row->addStretch(1);  // packed at the start when the row is given more room
  return w;
}

// A place the tick refreshes: it holds one timer pill.
QWidget* pokerTimerHost(const PkState& state, bool big, QWidget* parent) {
  auto* host = new QWidget(parent);
  host->setProperty("big", big);
  auto* row = new QHBoxLayout(host);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(pkTimerPill(state, big, host));
  return host;
}

}  // namespace

PokerPage::PokerPage(VoiceSession& session, QString channel, QWidget* parent)
    : QWidget(parent), session_(&session), channel_(std::move(channel)) {
  setObjectName(QStringLiteral("pokerPage"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  markDarkSurface(this);
  setProperty(kGameRoomKeyProperty, QStringLiteral("poker"));
  controller_ = new PokerController(session, channel_, {}, this);
  new GameReconnectingVeil(controller_->socket(), this);
  close_ = pokerRoundButton(QStringLiteral("close"), this);
  close_->setObjectName(QStringLiteral("pokerClose"));
  connect(close_, &QToolButton::clicked, this, [this] { closeGameSurface(this, channel_); });
  if (!isGlobalMatchRoom(channel_)) {
    newGame_ = pokerRoundButton(QStringLiteral("refresh"), this);
    newGame_->setObjectName(QStringLiteral("pokerNewGame"));
    newGame_->setToolTip(L10n::t(QStringLiteral("g_new_game")));
    PokerController* c = controller_;
    // The page owns the controller: the question closes with the page.
    connect(newGame_, &QToolButton::clicked, this, [this, c] { gameConfirmReset(this, [c] { c->restart(); }); });
  }
  chipsHost_ = new QWidget(this);
  chipsRow_ = new QHBoxLayout(chipsHost_);
  chipsRow_->setContentsMargins(0, 0, 0, 0);
  // The match voice buttons sit right of the watch chips.
  for (QWidget* part : makeGameBarParts(session, channel_, chipsHost_)) chipsRow_->addWidget(part);
  connect(controller_, &NotifierBase::changed, this, &PokerPage::onChanged);
  rebuild();
  controller_->start();
}

PokerPage::~PokerPage() { controller_->dispose(); }

void PokerPage::onChanged() {
  const bool newState = controller_->stateRevision() != shownRevision_;
  if (newState) {
    actionsLocked_ = false;
    // A raise sized on an earlier snapshot would go out stale: close it unsent.
    if (raise_ && raise_->chooser().outdatedBy(controller_->state(), controller_->me())) raise_->dismiss();
  }
  if (newState || controller_->error() != shownError_) {
    rebuild();
    return;
  }
  refreshTimers();
}

void PokerPage::acted() {
  actionsLocked_ = true;
  if (!content_) return;
  for (QPushButton* b : content_->findChildren<QPushButton*>(QStringLiteral("pokerAction"))) b->setEnabled(false);
}

void PokerPage::rebuild() {
  shownRevision_ = controller_->stateRevision();
  shownError_ = controller_->error();
  shownCompact_ = width() < 520 || height() < 560;
  shownShort_ = ResponsiveContext(this).isShortViewport();
  const PkState& s = controller_->state();
  const bool lobby = !controller_->hasError() && s.phase == QLatin1String("lobby");
  if (lobby && content_ && content_ == lobby_.view) {
    showLobby();
    // A resize across the compact size comes here too, and the lobby kept
    // must still fill the page.
    content_->setGeometry(rect());
  } else {
    replaceContent();
  }
  const bool overlays = !controller_->hasError();
  close_->setVisible(overlays);
  if (newGame_) newGame_->setVisible(overlays);
  chipsHost_->setVisible(overlays);
  QStringList players;
  for (const PkSeat& seat : s.seats) {
    if (!seat.id.isEmpty()) players.append(seat.id);
  }
  if (chips_) {
    chips_->setPeople(players, s.joined.without(players), true);
  } else {
    chips_ = new GameWatchChips(players, s.joined.without(players), controller_->me(), true, chipsHost_);
    chipsRow_->insertWidget(0, chips_);
  }
  placeOverlays();
  if (raise_) raise_->raise();
}

void PokerPage::replaceContent() {
  timerHosts_.clear();
  if (content_) {
    // Off the page at once, gone once the event that may have come from
    // inside it (a retry's click) is over.
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  const PkState& s = controller_->state();
  if (controller_->hasError()) {
    content_ = new GameErrorView(controller_->error(), channel_, [this] { controller_->retry(); }, this);
  } else if (s.phase == QLatin1String("lobby")) {
    content_ = buildLobby();
  } else {
    content_ = buildTable();
  }
  content_->setGeometry(rect());
  content_->show();
}

void PokerPage::refreshTimers() {
  for (const QPointer<QWidget>& host : timerHosts_) {
    if (!host) continue;
    const auto pills = host->findChildren<QFrame*>(QStringLiteral("pkTimerPill"), Qt::FindDirectChildrenOnly);
    for (QFrame* old : pills) delete old;
    host->layout()->addWidget(pkTimerPill(controller_->state(), host->property("big").toBool(), host));
  }
}

void PokerPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool compact = width() < 520 || height() < 560;
  if (compact != shownCompact_ || ResponsiveContext(this).isShortViewport() != shownShort_) {
    rebuild();
    return;
  }
  if (content_) content_->setGeometry(rect());
  placeOverlays();
}

void PokerPage::placeOverlays() {
  // Fixed places, whatever the language's direction.
  close_->move(kPokerOverlayInset, kPokerOverlayInset);
  close_->raise();
  if (newGame_) {
    newGame_->move(width() - kPokerOverlayInset - newGame_->width(), kPokerOverlayInset);
    newGame_->raise();
  }
  chipsHost_->adjustSize();
  chipsHost_->move(width() - kPokerChipsFromRight - chipsHost_->width(), kPokerOverlayInset + 4);
  chipsHost_->raise();
}

void PokerPage::paintEvent(QPaintEvent*) {
  // The room's light, drawn once per size: a full-page gradient is the
  // largest fill of the frame. It is opaque, so it is copied without a
  // blend and nothing beneath the page is painted.
  static DrawnOnce rooms(4);
  const qreal ratio = devicePixelRatioF();
  const QSize pixels(qCeil(width() * ratio), qCeil(height() * ratio));
  const QPixmap room = rooms.opaquePicture(QStringLiteral("room"), pixels, ratio, [&](QPainter& p) {
    const QRectF all(QPointF(0, 0), QSizeF(pixels) / ratio);  // a part pixel at the edge too
    p.fillRect(all, QColor(0x10, 0x15, 0x1B));
    QRadialGradient g(QPointF(width() / 2.0, height() * 0.42), std::max(width(), height()) * 0.75);
    g.setColorAt(0, QColor(0x1B, 0x25, 0x30));
    g.setColorAt(1, QColor(0x0A, 0x0E, 0x13));
    p.fillRect(all, g);
  });
  QPainter p(this);
  drawInBands(p, QPointF(0, 0), room);
}

QWidget* PokerPage::buildLobby() {
  lobby_ = LobbyParts{};
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setStyleSheet(QStringLiteral("QScrollArea,QScrollArea>QWidget>QWidget{background:transparent;}"));
  auto* page = new QWidget();
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(16, 56, 16, 16);
  auto* card = new QFrame(page);
  card->setObjectName(QStringLiteral("pokerLobby"));
  card->setFixedWidth(340);
  card->setStyleSheet(QStringLiteral("#pokerLobby{background:#1B2029;border:1px solid rgba(142,68,173,120);border-radius:16px;}"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(20, 18, 20, 18);
  col->setSpacing(8);
  QLabel* suits = pokerText(QStringLiteral("♠ ♥ ♦ ♣"), 18, 700, pk_colors::kGold.name(), card);
  suits->setFont(textSymbolFont(suits->font()));
  col->addWidget(suits, 0, Qt::AlignHCenter);
  col->addWidget(pokerText(L10n::t(QStringLiteral("pk_title")), 24, 900, QStringLiteral("#FFFFFF"), card), 0, Qt::AlignHCenter);
  col->addWidget(pokerText(L10n::t(QStringLiteral("pk_tagline")), 12, 400, QStringLiteral("rgba(255,255,255,150)"), card), 0,
                 Qt::AlignHCenter);
  col->addSpacing(6);
  lobby_.count = pokerText(QString(), 13, 700, QStringLiteral("#E8EAED"), card);
  lobby_.count->setObjectName(QStringLiteral("pokerLobbyCount"));
  col->addWidget(lobby_.count);
  // The rows and the hint come and go inside layouts of their own, which
  // take no room while empty.
  lobby_.names = new QVBoxLayout();
  lobby_.names->setSpacing(8);
  col->addLayout(lobby_.names);
  col->addSpacing(6);
  lobby_.join = new QPushButton(card);
  lobby_.join->setObjectName(QStringLiteral("pokerLobbyJoin"));
  lobby_.join->setCursor(Qt::PointingHandCursor);
  lobby_.join->setStyleSheet(QStringLiteral("QPushButton{color:#E8EAED;background:transparent;border:none;font-weight:700;padding:6px 8px;}"));
  PokerController* c = controller_;
  // Read at the click: the lobby outlives the frame that built it.
  connect(lobby_.join, &QPushButton::clicked, this, [this, c] { lobby_.joined ? c->leaveLobby() : c->joinLobby(); });
  lobby_.start = new QPushButton(L10n::t(QStringLiteral("cv_start")), card);
  lobby_.start->setObjectName(QStringLiteral("pokerLobbyStart"));
  lobby_.start->setCursor(Qt::PointingHandCursor);
  lobby_.start->setStyleSheet(QStringLiteral("QPushButton{color:white;background:#8E44AD;border:none;border-radius:8px;padding:7px 18px;"
                                             "font-weight:800;} QPushButton:disabled{background:rgba(142,68,173,80);"
                                             "color:rgba(255,255,255,110);}"));
  connect(lobby_.start, &QPushButton::clicked, this, [c] { c->requestStart(); });
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(lobby_.join);
  buttons->addStretch(1);
  buttons->addWidget(lobby_.start);
  col->addLayout(buttons);
  lobby_.tail = new QVBoxLayout();
  lobby_.tail->setSpacing(8);
  col->addLayout(lobby_.tail);
  lobby_.card = card;
  outer->addWidget(card, 0, Qt::AlignHCenter | Qt::AlignTop);
  outer->addStretch(1);
  scroll->setWidget(page);
  lobby_.view = scroll;
  showLobby();
  return scroll;
}

void PokerPage::showLobby() {
  const PkState& s = controller_->state();
  QWidget* card = lobby_.card;
  lobby_.count->setText(QStringLiteral("%1 (%2/6)").arg(L10n::t(QStringLiteral("cv_players_joined"))).arg(s.joined.size()));
  const PokerLobbyPlan plan = pokerLobbyPlanFor(s.joined, controller_->me());
  while (lobby_.rows.size() > plan.names.size()) delete lobby_.rows.takeLast();
  for (qsizetype i = 0; i < plan.names.size(); ++i) {
    if (i == lobby_.rows.size()) {
      auto* n = pokerText(QString(), 13, 400, QStringLiteral("#E8EAED"), card);
      n->setObjectName(QStringLiteral("pokerLobbyName"));
      QWidget* row = pokerRow(card, 8, {materialIconLabel(QStringLiteral("person"), 16, pk_colors::kGold), n});
      lobby_.names->insertWidget(static_cast<int>(i), row);
      lobby_.rows.append(row);
    }
    lobby_.rows.at(i)->findChild<QLabel*>(QStringLiteral("pokerLobbyName"))->setText(plan.names.at(i));
  }
  if (plan.moreNames > 0 && !lobby_.more) {
    lobby_.more = pokerText(QString(), 13, 400, QStringLiteral("rgba(255,255,255,150)"), card);
    lobby_.more->setObjectName(QStringLiteral("pokerLobbyMore"));
    lobby_.names->addWidget(lobby_.more);
  } else if (plan.moreNames == 0 && lobby_.more) {
    delete lobby_.more;
    lobby_.more = nullptr;
  }
  if (lobby_.more) lobby_.more->setText(moreNamesText(plan.moreNames));
  lobby_.joined = plan.joined;
  lobby_.join->setText(L10n::t(plan.joined ? QStringLiteral("cv_leave") : QStringLiteral("cv_join")));
  const bool canStart = controller_->canStart();
  lobby_.start->setEnabled(canStart);
  if (!canStart && !lobby_.need) {
    lobby_.need = pokerText(L10n::t(QStringLiteral("pk_need_two")), 12, 600, QStringLiteral("#F5A524"), card);
    lobby_.need->setObjectName(QStringLiteral("pokerLobbyNeed"));
    lobby_.tail->insertWidget(0, lobby_.need, 0, Qt::AlignHCenter);
  } else if (canStart && lobby_.need) {
    delete lobby_.need;
    lobby_.need = nullptr;
  }
  if (s.startInMs > 0 && !lobby_.startsIn) {
    lobby_.startsIn = pokerText(QString(), 13, 700, pk_colors::kGold.name(), card);
    lobby_.tail->addWidget(lobby_.startsIn, 0, Qt::AlignHCenter);
  } else if (s.startInMs <= 0 && lobby_.startsIn) {
    delete lobby_.startsIn;
    lobby_.startsIn = nullptr;
  }
  if (lobby_.startsIn) {
    const qint64 seconds = (s.startInMs + 999) / 1000;
    lobby_.startsIn->setText(QStringLiteral("%1: %2s").arg(L10n::t(QStringLiteral("mm_starting_in"))).arg(seconds));
  }
}

QWidget* PokerPage::buildTable() {
  const PkState& s = controller_->state();
  const bool compact = width() < 520 || height() < 560;
  const double scale = compact ? 0.85 : 1.0;
  const QString me = controller_->me();

  auto* column = new QWidget();
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(12, 0, 12, 0);
  col->setSpacing(0);
  col->addSpacing(compact ? 46 : 52);
  auto* seats = new QWidget(column);
  seats->setObjectName(QStringLiteral("pokerSeats"));
  auto* wrap = new CenteredFlowLayout(10, seats);
  for (int i = 0; i < s.seats.size(); ++i) {
    if (!pokerSameName(s.seats.at(i).id, me)) wrap->addWidget(buildSeat(i, scale));
  }
  col->addWidget(seats);
  col->addSpacing(compact ? 8 : 12);
  auto* feltRow = new QHBoxLayout();
  feltRow->addStretch(1);
  feltRow->addWidget(buildFelt(scale, compact), 100);
  feltRow->addStretch(1);
  col->addLayout(feltRow);
  col->addSpacing(compact ? 8 : 12);
  if (controller_->mySeat()) col->addWidget(buildMySeat(scale), 0, Qt::AlignHCenter);

  QWidget* controls = buildControls();
  auto* root = new QWidget(this);
  root->setObjectName(QStringLiteral("pokerTable"));
  auto* rootCol = new QVBoxLayout(root);
  rootCol->setContentsMargins(0, 0, 0, 0);
  rootCol->setSpacing(0);
  auto scrolling = [](QWidget* inner) {
    auto* scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea,QScrollArea>QWidget>QWidget{background:transparent;}"));
    // Over the room: nothing to fill first.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(inner);
    return scroll;
  };
  if (ResponsiveContext(this).isShortViewport()) {
    // A short window: the table scrolls above the actions, which stay put.
    rootCol->addWidget(scrolling(column), 1);
    rootCol->addWidget(controls);
  } else {
    auto* inner = new QWidget();
    auto* innerCol = new QVBoxLayout(inner);
    innerCol->setContentsMargins(0, 0, 0, 8);
    innerCol->setSpacing(0);
    innerCol->addStretch(1);
    innerCol->addWidget(column);
    innerCol->addWidget(controls);
    innerCol->addStretch(1);
    rootCol->addWidget(scrolling(inner), 1);
  }
  return root;
}

QWidget* PokerPage::buildSeat(int index, double scale) {
  const PkState& s = controller_->state();
  const PkSeat& seat = s.seats.at(index);
  const bool revealed = pkSeatRevealed(s, seat);
  const bool toAct = seat.turn && !s.handOver;
  auto* tile = new KeptStyleFrame();
  tile->setObjectName(QStringLiteral("pokerSeat"));
  tile->setFixedWidth(static_cast<int>(132 * std::clamp(scale, 0.85, 1.0) + 8));
  tile->setStyleSheet(QStringLiteral("#pokerSeat{background:rgba(20,26,34,220);border-radius:12px;border:%1;}")
                          .arg(toAct ? QStringLiteral("2px solid #F2C14E") : QStringLiteral("1px solid rgba(255,255,255,30)")));
  if (seat.folded || seat.out) {
    auto* fade = new QGraphicsOpacityEffect(tile);
    fade->setOpacity(0.45);
    tile->setGraphicsEffect(fade);
  } else if (toAct) {
    tile->setGraphicsEffect(new KeptGlowEffect(QColor(0xF2, 0xC1, 0x4E, 150), 18, tile));
  }
  auto* col = new QVBoxLayout(tile);
  col->setContentsMargins(6, 6, 6, 6);
  col->setSpacing(4);
  auto* name = pokerText(QString(), 12, 700, QStringLiteral("#E8EAED"), tile);
  name->setObjectName(QStringLiteral("pokerSeatName"));
  name->setText(name->fontMetrics().elidedText(seat.id, Qt::ElideRight, tile->width() - (toAct && s.deadlineMs > 0 ? 56 : 14)));
  auto* nameRow = new QHBoxLayout();
  nameRow->setSpacing(4);
  nameRow->addStretch(1);
  nameRow->addWidget(name);
  if (toAct && s.deadlineMs > 0) {
    QWidget* timer = pokerTimerHost(s, false, tile);
    timerHosts_.append(timer);
    nameRow->addWidget(timer);
  }
  nameRow->addStretch(1);
  col->addLayout(nameRow);
  auto* cards = new QHBoxLayout();
  cards->setSpacing(3);
  cards->addStretch(1);
  for (int i = 0; i < 2; ++i) {
    const std::optional<PkCard> card = revealed ? std::optional<PkCard>(seat.cards.at(i)) : std::nullopt;
    auto* view = new PkCardView(card, scale, false, !revealed, tile);
    view->setObjectName(QStringLiteral("pokerSeatCard"));
    cards->addWidget(view);
  }
  cards->addStretch(1);
  col->addLayout(cards);
  auto* stack = pokerText(pkFmt(seat.stack), 12, 600, QStringLiteral("#E8EAED"), nullptr);
  col->addWidget(pokerRow(tile, 4, {new PkChipStack(seat.stack, pk_colors::kStackBlue, 15), stack}), 0, Qt::AlignHCenter);
  if (seat.bet > 0) {
    auto* bet = pokerText(pkFmt(seat.bet), 12, 700, pk_colors::kGold.name(), nullptr);
    col->addWidget(pokerRow(tile, 4, {new PkChipStack(seat.bet, pk_colors::kBetRed, 13), bet}), 0, Qt::AlignHCenter);
  }
  auto* ribbons = new QHBoxLayout();
  ribbons->setSpacing(4);
  ribbons->addStretch(1);
  if (seat.allIn) ribbons->addWidget(pkRibbon(pokerUpper(L10n::t(QStringLiteral("pk_allin"))), pk_colors::kBetRed, tile));
  if (seat.folded && !seat.out) ribbons->addWidget(pkRibbon(pokerUpper(L10n::t(QStringLiteral("pk_fold"))), pk_colors::kRibbonGrey, tile));
  if (seat.out) ribbons->addWidget(pkRibbon(pokerUpper(L10n::t(QStringLiteral("pk_out"))), pk_colors::kRibbonGrey, tile));
  ribbons->addStretch(1);
  col->addLayout(ribbons);
  return tile;
}

QWidget* PokerPage::buildFelt(double scale, bool compact) {
  const PkState& s = controller_->state();
  auto* rail = new KeptStyleFrame();
  rail->setObjectName(QStringLiteral("pokerRail"));
  rail->setMaximumWidth(720);
  rail->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  rail->setStyleSheet(QStringLiteral("#pokerRail{border-radius:%1px;background:qlineargradient(x1:0,y1:0,x2:0,y2:1,"
                                     "stop:0 #6B4424,stop:1 #3D2514);}")
                          .arg(compact ? 60 : 90));
  auto* railLayout = new QVBoxLayout(rail);
  const int margin = compact ? 12 : 20;
  railLayout->setContentsMargins(margin, margin, margin, margin);
  auto* cloth = new KeptStyleFrame(rail);
  cloth->setObjectName(QStringLiteral("pokerCloth"));
  cloth->setStyleSheet(QStringLiteral("#pokerCloth{border:1px solid rgba(242,193,78,110);border-radius:%1px;"
                                      "background:qradialgradient(cx:0.5,cy:0.5,radius:0.7,fx:0.5,fy:0.5,"
                                      "stop:0 #2E8F58,stop:1 #134A2C);}")
                           .arg(compact ? 50 : 72));
  railLayout->addWidget(cloth);
  auto* col = new QVBoxLayout(cloth);
  col->setContentsMargins(18, compact ? 12 : 18, 18, compact ? 12 : 18);
  col->setSpacing(compact ? 6 : 8);

  auto* blinds = pokerText(QStringLiteral("%1 %2 / %3").arg(L10n::t(QStringLiteral("poker_blinds")), pkFmt(s.sb), pkFmt(s.bb)),
                           12, 700, QStringLiteral("#E8F5EC"), nullptr);
  blinds->setObjectName(QStringLiteral("pokerBlinds"));
  QWidget* blindsRow = pokerRow(cloth, 6, {pkDealerButton(nullptr), blinds});
  if (!s.street.isEmpty()) {
    auto* street = pokerText(pokerUpper(s.street), 10, 600, QStringLiteral("rgba(232,245,236,140)"), blindsRow);
    street->setObjectName(QStringLiteral("pokerStreet"));
    blindsRow->layout()->addWidget(street);
  }
  col->addWidget(blindsRow, 0, Qt::AlignHCenter);

  auto* potLabel = pokerText(L10n::t(QStringLiteral("pk_pot")) + QStringLiteral("  ") + pkFmt(s.pot), 14, 800,
                             pk_colors::kGold.name(), nullptr);
  potLabel->setObjectName(QStringLiteral("pokerPot"));
  QWidget* pot = pokerRow(cloth, 6, {new PkChipStack(s.pot, pk_colors::kGold, 22), potLabel});
  pot->setObjectName(QStringLiteral("pokerPotPill"));
  pot->setAttribute(Qt::WA_StyledBackground);
  pot->setStyleSheet(QStringLiteral("#pokerPotPill{background:rgba(0,0,0,70);border-radius:14px;}"));
  pot->layout()->setContentsMargins(10, 3, 12, 3);
  col->addWidget(pot, 0, Qt::AlignHCenter);

  auto* board = new QHBoxLayout();
  board->setSpacing(compact ? 4 : 6);
  board->addStretch(1);
  for (int i = 0; i < 5; ++i) {
    QWidget* place = i < s.board.size() ? static_cast<QWidget*>(new PkCardView(s.board.at(i), scale, true, false, cloth))
                                        : pkBoardSlot(scale, cloth);
    place->setObjectName(i < s.board.size() ? QStringLiteral("pokerBoardCard") : QStringLiteral("pkBoardSlot"));
    board->addWidget(place);
  }
  board->addStretch(1);
  col->addLayout(board);
  col->addWidget(pokerText(QStringLiteral("TAVRUNE ♠ HOLD'EM"), 10, 800, QStringLiteral("rgba(242,193,78,90)"), cloth), 0,
                 Qt::AlignHCenter);
  if (QWidget* winners = buildWinners()) col->addWidget(winners);
  return rail;
}

QWidget* PokerPage::buildWinners() {
  const std::optional<PkWinners> w = pkWinnersOf(controller_->state());
  if (!w) return nullptr;
  auto* box = new QWidget();
  box->setObjectName(QStringLiteral("pokerWinners"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 4, 0, 0);
  col->setSpacing(4);
  for (const PkWin& e : w->entries) {
    auto* pill = new QFrame();
    pill->setObjectName(QStringLiteral("pokerWinPill"));
    pill->setStyleSheet(QStringLiteral("#pokerWinPill{background:#F2C14E;border-radius:14px;}"));
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(10, 3, 10, 3);
    row->setSpacing(5);
    row->addWidget(materialIconLabel(QStringLiteral("emoji_events"), 15, pk_colors::kInk, pill));
    QString head = e.id;
    if (e.amount >= 1) head += QStringLiteral("  +") + QString::number(e.amount);  // plain digits here
    auto* name = pokerText(head, 12, 800, pk_colors::kInk.name(), pill);
    name->setObjectName(QStringLiteral("pokerWinName"));
    row->addWidget(name);
    if (!e.desc.isEmpty()) row->addWidget(pokerText(e.desc, 11, 500, QStringLiteral("rgba(21,24,31,170)"), pill));
    for (const PkCard& card : e.cards) row->addWidget(new PkCardView(card, 0.5, false, false, pill));
    col->addWidget(pill, 0, Qt::AlignHCenter);
  }
  if (!w->noteKey.isEmpty()) {
    QString note = L10n::t(w->noteKey);
    if (w->showTotal) note += QStringLiteral("  ·  ") + L10n::t(QStringLiteral("pk_pot")) + QLatin1Char(' ') + pkFmt(w->total);
    auto* line = pokerText(note, 11, 600, QStringLiteral("#F7E3B0"), box);
    line->setObjectName(QStringLiteral("pokerWinNote"));
    line->setWordWrap(true);
    line->setAlignment(Qt::AlignCenter);
    col->addWidget(line);
  }
  return box;
}

QWidget* PokerPage::buildMySeat(double scale) {
  const PkState& s = controller_->state();
  const PkSeat& seat = *controller_->mySeat();
  const bool toAct = controller_->isMyTurn() && !s.handOver;
  auto* panel = new KeptStyleFrame();
  panel->setObjectName(QStringLiteral("pokerMySeat"));
  panel->setMinimumWidth(280);
  panel->setMaximumWidth(520);
  panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  panel->setStyleSheet(QStringLiteral("#pokerMySeat{background:rgba(20,26,34,230);border-radius:14px;border:%1;}")
                           .arg(toAct ? QStringLiteral("2px solid #F2C14E") : QStringLiteral("1px solid rgba(255,255,255,30)")));
  if (toAct) {
    panel->setGraphicsEffect(new KeptGlowEffect(QColor(0xF2, 0xC1, 0x4E, 150), 22, panel));
  }
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(10, 8, 10, 8);
  row->setSpacing(6);
  for (int i = 0; i < 2; ++i) {
    const bool has = seat.cards.size() > i;
    auto* view = new PkCardView(has ? std::optional<PkCard>(seat.cards.at(i)) : std::nullopt, scale, true, !has, panel);
    view->setObjectName(QStringLiteral("pokerMyCard"));
    row->addWidget(view);
  }
  row->addSpacing(4);
  auto* col = new QVBoxLayout();
  col->setSpacing(3);
  auto* name = pokerText(controller_->me(), 14, 800, QStringLiteral("#FFFFFF"), panel);
  name->setObjectName(QStringLiteral("pokerMyName"));
  col->addWidget(name);
  auto* money = new QHBoxLayout();
  money->setSpacing(4);
  money->addWidget(new PkChipStack(seat.stack, pk_colors::kStackBlue, 17, panel));
  money->addWidget(pokerText(pkFmt(seat.stack), 13, 700, QStringLiteral("#E8EAED"), panel));
  if (seat.bet > 0) {
    money->addSpacing(8);
    money->addWidget(new PkChipStack(seat.bet, pk_colors::kBetRed, 15, panel));
    money->addWidget(pokerText(pkFmt(seat.bet), 13, 800, pk_colors::kGold.name(), panel));
  }
  money->addStretch(1);
  col->addLayout(money);
  if (seat.allIn) {
    col->addWidget(pkRibbon(pokerUpper(L10n::t(QStringLiteral("pk_allin"))), pk_colors::kBetRed, panel), 0,
                   Qt::AlignLeading);
  }
  row->addLayout(col, 1);
  if (toAct && s.deadlineMs > 0) {
    QWidget* timer = pokerTimerHost(s, true, panel);
    timerHosts_.append(timer);
    row->addWidget(timer, 0, Qt::AlignVCenter);
  }
  return panel;
}

QPushButton* PokerPage::actionButton(const QString& label, const char* from, const char* to, const QString& icon) {
  // Icon and label centred together in either direction.
  auto* b = new QPushButton();
  b->setObjectName(QStringLiteral("pokerAction"));
  b->setAccessibleName(label);
  b->setFixedHeight(48);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(QStringLiteral("QPushButton{border:none;border-radius:12px;"
                                  "background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 %1,stop:1 %2);}"
                                  "QPushButton:disabled{background:rgba(255,255,255,30);}"
                                  "QLabel{color:white;font-weight:800;font-size:14px;background:transparent;}"
                                  "QLabel:disabled{color:rgba(255,255,255,120);}")
                       .arg(QLatin1String(from), QLatin1String(to)));
  auto* row = new QHBoxLayout(b);
  row->setContentsMargins(8, 0, 8, 0);
  row->setSpacing(6);
  row->addStretch(1);
  if (!icon.isEmpty()) row->addWidget(materialIconLabel(icon, 18, Qt::white, b));
  auto* text = new ShapedOnceLabel(label, b);
  text->setTextFormat(Qt::PlainText);
  row->addWidget(text);
  row->addStretch(1);
  for (QWidget* child : b->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
  b->setEnabled(!actionsLocked_);
  return b;
}

QWidget* PokerPage::buildControls() {
  const PkState& s = controller_->state();
  const std::optional<PkActionBar> bar = pkActionBar(s, controller_->me());
  auto* box = new QWidget();
  box->setObjectName(QStringLiteral("pokerControls"));
  if (!bar) {
    box->setFixedHeight(52);
    auto* col = new QVBoxLayout(box);
    if (!s.handOver && !s.toAct.isEmpty()) {
      auto* wait = pokerText(L10n::t(QStringLiteral("poker_turn")) + QStringLiteral(": ") + s.toAct, 12, 500,
                             QStringLiteral("rgba(232,234,237,150)"), box);
      wait->setObjectName(QStringLiteral("pokerWaiting"));
      col->addWidget(wait, 0, Qt::AlignCenter);
    }
    return box;
  }
  auto* outer = new QHBoxLayout(box);
  outer->setContentsMargins(12, 8, 12, 0);
  auto* bar3 = new QWidget(box);
  bar3->setMaximumWidth(640);
  outer->addStretch(1);
  outer->addWidget(bar3, 100);
  outer->addStretch(1);
  auto* row = new QHBoxLayout(bar3);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  PokerController* c = controller_;
  auto add = [&](QPushButton* b, std::function<void()> run) {
    b->setParent(bar3);
    row->addWidget(b, 1);
    connect(b, &QPushButton::clicked, this, [this, run = std::move(run)] {
      if (actionsLocked_) return;
      run();
    });
  };
  add(actionButton(L10n::t(QStringLiteral("pk_fold")), "#565E6B", "#3E4553", QStringLiteral("close")), [this, c] {
    acted();
    c->fold();
  });
  if (bar->check) {
    add(actionButton(L10n::t(QStringLiteral("pk_check")), "#3D8BFF", "#2563EB", QStringLiteral("check")), [this, c] {
      acted();
      c->check();
    });
  } else {
    add(actionButton(L10n::t(QStringLiteral("pk_call")) + QLatin1Char(' ') + pkFmt(bar->callAmt), "#3D8BFF", "#2563EB",
                     QString()),
        [this, c] {
          acted();
          c->call();
        });
  }
  if (bar->raise) {
    add(actionButton(L10n::t(QStringLiteral("pk_raise")), "#3FCF7A", "#23A05A", QStringLiteral("arrow_upward")),
        [this] { openRaise(); });
  } else {
    add(actionButton(L10n::t(QStringLiteral("pk_allin")), "#F25555", "#C22B2B", QString()), [this, c] {
      acted();
      c->allIn();
    });
  }
  return box;
}

void PokerPage::openRaise() {
  if (raise_) return;
  std::optional<PkRaiseChooser> chooser = PkRaiseChooser::open(controller_->state(), controller_->me());
  if (!chooser) return;
  raise_ = new PkRaiseSheet(std::move(*chooser), this);
  PokerController* c = controller_;
  connect(raise_, &PkRaiseSheet::confirmed, this, [this, c](std::optional<qint64> amount) {
    acted();
    if (amount) {
      c->raiseTo(*amount);
    } else {
      c->allIn();
    }
  });
}

}  // namespace tavrune
