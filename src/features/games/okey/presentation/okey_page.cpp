#include "features/games/okey/presentation/okey_page.h"

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "core/voice_session/voice_session.h"
#include "features/games/okey/domain/okey_logic.h"
#include "features/games/okey/presentation/controllers/okey_controller.h"
#include "features/games/okey/presentation/okey_rack_view.h"
#include "features/games/okey/presentation/okey_table_view.h"
#include "features/games/okey/presentation/okey_team_views.h"
#include "features/games/okey/presentation/okey_tiles.h"
#include "shared/game_ui/close_game_surface.h"
#include "shared/profile/centered_flow_layout.h"
#include "shared/responsive/responsive_context.h"
#include "shared/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr QRgb kOkeyGoOutGreen = 0xFF37C871;
constexpr int kOkeyColumnMax = 760;

GameRoomLook okeyLook() {
  GameRoomLook look =
      GameRoomLook::of(QStringLiteral("game_okey"), QStringLiteral("grid_view"), QColor(kOkeyAmber),
                       QStringLiteral("okey_lobby"), QStringLiteral("2-4"), 2, QStringLiteral("okey_need"))
          .turns(QStringLiteral("okey_your_turn"), QStringLiteral("okey_wait_turn"));
  look.darkOnAccent = true;
  look.felt = {QColor(0xFF10281F), QColor(0xFF0C2019), QColor(0xFF06110D)};
  return look;
}

QLabel* okeyPageText(const QString& text, int px, const QString& style, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  QFont f = label->font();
  f.setPixelSize(px);
  label->setFont(f);
  label->setStyleSheet(style);
  return label;
}

QPushButton* okeyActionButton(const QString& icon, const QString& text, const char* name, const QString& style,
                              const QColor& ink, QWidget* parent) {
  auto* b = new QPushButton(materialIcon(icon, ink, 18), text, parent);
  b->setObjectName(QLatin1String(name));
  b->setStyleSheet(style);
  return b;
}

}  // namespace

OkeyPage::OkeyPage(VoiceSession& session, const QString& channel, QWidget* parent)
    : GameRoomPage(okeyLook(), session, channel, parent) {
  controller_ = new OkeyController(session, channel, {}, this);
  OkeyRackView::Hooks hooks;
  hooks.tap = [this](int slot) { tapSlot(slot); };
  hooks.drop = [this](int from, int to) { dropOn(from, to); };
  hooks.discard = [this](int slot) { discardFromSlot(slot, false); };
  hooks.dragChanged = [this] { onRackDrag(); };
  rackView_ = new OkeyRackView(std::move(hooks), this);
  rackView_->hide();
  attach(*controller_);
}

OkeyPage::~OkeyPage() = default;

QString OkeyPage::titleKey() const {
  return controller_ && controller_->state().is101 ? QStringLiteral("game_okey101") : QStringLiteral("game_okey");
}

QString OkeyPage::lobbyPromptKey() const {
  return controller_ && controller_->state().is101 ? QStringLiteral("okey_lobby101") : QStringLiteral("okey_lobby");
}

QWidget* OkeyPage::lobbyArt(QWidget* parent) { return new OkeyBrandTiles(30, parent); }

QColor OkeyPage::lobbyNameColour(const QString& name) const {
  return controller_->state().partnerOf(name) ? QColor(kOkeyGoOutGreen) : look().accent;
}

QWidget* OkeyPage::lobbyJoinedSection(QWidget* parent) { return buildOkeyTeamSection(*controller_, session(), parent); }

QString OkeyPage::lobbyJoinedSectionKey() const { return okeyTeamSectionKey(*controller_, session()); }

void OkeyPage::onNewState() {
  const OkeyNetState& s = controller_->state();
  awaitingState_ = false;
  if (s.phase == QLatin1String("play") && s.seated(controller_->me())) {
    rack_ = okeyReconciledRack(rack_, s.rack);
  } else if (rack_.hasTiles()) {
    rack_ = okeyClearedRack(rack_);
  }
  if (!(controller_->isMyTurn() && s.drawn)) rack_.selId = 0;
}

bool OkeyPage::discardOffered() const { return controller_->canDiscard() && !awaitingState_; }

void OkeyPage::tapSlot(int slot) {
  if (!discardOffered() || slot < 0 || slot >= OkeyRack::kSlots || rack_.codes[slot] == -1) return;
  const int id = rack_.ids[slot];
  rack_.selId = rack_.selId == id ? 0 : id;
  rebuildBody();
}

void OkeyPage::dropOn(int from, int to) {
  rack_ = okeyDroppedRack(rack_, from, to);
  showRack();
}

void OkeyPage::discardFromSlot(int slot, bool goOut) {
  if (!discardOffered() || slot < 0 || slot >= OkeyRack::kSlots || rack_.codes[slot] == -1) return;
  const int code = rack_.codes[slot];
  rack_.codes[slot] = -1;
  rack_.ids[slot] = 0;
  rack_.selId = 0;
  awaitingState_ = true;
  controller_->discard(code, goOut);
  rebuildBody();
}

void OkeyPage::discardSelected(bool goOut) { discardFromSlot(rack_.slotOf(rack_.selId), goOut); }

void OkeyPage::showRack() {
  if (!rackView_) return;
  const OkeyNetState& s = controller_->state();
  rackView_->present(rack_, s.okeyColor, s.okeyNum, controller_->isMyTurn(), discardOffered());
  if (felt_) felt_->setDropState(rackView_->dragFrom() >= 0 && discardOffered(), rackView_->overFelt());
}

void OkeyPage::onRackDrag() {
  if (felt_ && rackView_) felt_->setDropState(rackView_->dragFrom() >= 0 && discardOffered(), rackView_->overFelt());
}

double OkeyPage::columnWidth() const { return std::min<double>(kOkeyColumnMax, std::max(320, width() - 40)); }

void OkeyPage::resizeEvent(QResizeEvent* e) {
  GameRoomPage::resizeEvent(e);
  if (rackView_) rackView_->setColumnWidth(columnWidth());
}

QWidget* OkeyPage::buildPhaseBody(const QString& phase, QWidget* parent) {
  // The rack outlives the body it was shown in.
  if (rackView_) {
    rackView_->hide();
    rackView_->setParent(this);
  }
  if (phase == QLatin1String("play")) return playBody(parent);
  if (phase == QLatin1String("end")) {
    OkeyEndArgs args;
    args.close = [this] { closeGameSurface(this, channel()); };
    if (!isGlobalMatchRoom(channel())) args.playAgain = [c = controller_] { c->restart(); };
    return buildOkeyEndBody(*controller_, std::move(args), parent);
  }
  return nullptr;
}

QWidget* OkeyPage::playBody(QWidget* parent) {
  const OkeyNetState& s = controller_->state();
  const QString me = controller_->me();
  const bool seated = s.seated(me);
  auto* body = new QWidget(parent);
  body->setObjectName(QStringLiteral("okeyPlayBody"));
  auto* outer = new QHBoxLayout(body);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* host = new QWidget(body);
  host->setMaximumWidth(seated ? kOkeyColumnMax : QWIDGETSIZE_MAX);
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 4, 0, 8);
  column->setSpacing(10);
  if (seated && s.teamMode) column->addWidget(buildOkeyTeamBanner(s, me, host));
  if (s.is101) column->addWidget(buildOkeyScorePanel(s, host));
  OkeyTableArgs table;
  table.state = &s;
  table.me = me;
  table.bottomName = seated ? s.rosterName(me) : s.players.value(0);
  table.spectator = !seated;
  table.compact = ResponsiveContext(this).isCompact();
  table.canDrawPile = seated && controller_->canDrawPile();
  table.canDrawDiscard = seated && controller_->canDrawDiscard();
  OkeyController* c = controller_;
  table.drawPile = [c] { c->drawPile(); };
  table.drawDiscard = [c] { c->drawDiscard(); };
  OkeyFelt* felt = nullptr;
  column->addWidget(buildOkeyTable(table, &felt, host));
  felt_ = felt;
  if (!seated) {
    column->addWidget(okeyPill(L10n::t(QStringLiteral("game_spectating")) + QStringLiteral(" · ") + s.turn, host), 0,
                      Qt::AlignHCenter);
  } else {
    column->addWidget(actionRow(host));
    column->addWidget(okeyPageText(L10n::t(QStringLiteral("okey_your_rack")), 11,
                                   QStringLiteral("color:rgba(255,255,255,150);"), host));
    rackView_->setParent(host);
    rackView_->setColumnWidth(columnWidth());
    rackView_->setFelt(felt);
    column->addWidget(rackView_, 0, Qt::AlignHCenter);
    rackView_->show();
    showRack();
    column->addWidget(okeyPageText(L10n::t(QStringLiteral("okey_drag_hint")), 11,
                                   QStringLiteral("color:rgba(255,255,255,110);"), host));
  }
  column->addStretch(1);
  outer->addStretch(1);
  outer->addWidget(host, 100);
  outer->addStretch(1);
  return body;
}

QWidget* OkeyPage::actionRow(QWidget* parent) {
  const OkeyNetState& s = controller_->state();
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("okeyActions"));
  // Centred, wrapping on a narrow window.
  auto* row = new CenteredFlowLayout(10, box);
  row->setContentsMargins(0, 0, 0, 0);
  const QColor dark(0xFF1A1A1A);
  const QString filled = QStringLiteral("QPushButton{background:%1;color:#1A1A1A;border:none;border-radius:8px;"
                                        "padding:7px 16px;font-weight:bold;}"
                                        "QPushButton:disabled{background:#2B303A;color:#8A9096;}")
                             .arg(QColor(kOkeyAmber).name());
  const auto outlined = [](const QColor& edge) {
    return QStringLiteral("QPushButton{background:transparent;color:%1;border:1px solid %1;border-radius:8px;padding:7px 16px;}"
                          "QPushButton:disabled{color:#6A7076;border-color:#3A4046;}")
        .arg(edge.name());
  };
  OkeyController* c = controller_;
  if (!controller_->isMyTurn()) {
    auto* wait = okeyPageText(L10n::t(QStringLiteral("okey_wait_turn")), 12, QStringLiteral("color:rgba(255,255,255,170);"), box);
    wait->setObjectName(QStringLiteral("okeyWaitTurn"));
    row->addWidget(wait);
  } else if (!s.drawn) {
    auto* pile = okeyActionButton(QStringLiteral("download"),
                                  L10n::t(QStringLiteral("okey_draw_pile")) + QStringLiteral(" (") +
                                      QString::number(s.pileCount) + QLatin1Char(')'),
                                  "okeyDrawPileButton", filled, dark, box);
    pile->setEnabled(controller_->canDrawPile());
    connect(pile, &QPushButton::clicked, this, [c] { c->drawPile(); });
    row->addWidget(pile);
    auto* left = okeyActionButton(QStringLiteral("swipe_left"), L10n::t(QStringLiteral("okey_draw_left")),
                                  "okeyDrawLeftButton", outlined(Qt::white), Qt::white, box);
    left->setEnabled(controller_->canDrawDiscard());
    connect(left, &QPushButton::clicked, this, [c] { c->drawDiscard(); });
    row->addWidget(left);
  } else {
    const std::optional<int> sel = rack_.selectedCode();
    const bool offered = discardOffered();
    auto* discard = okeyActionButton(QStringLiteral("upload"), L10n::t(QStringLiteral("okey_discard")),
                                     "okeyDiscardButton", filled, dark, box);
    discard->setEnabled(offered && sel.has_value());
    connect(discard, &QPushButton::clicked, this, [this] { discardSelected(false); });
    row->addWidget(discard);
    auto* out = okeyActionButton(QStringLiteral("emoji_events"), L10n::t(QStringLiteral("okey_go_out")),
                                 "okeyGoOutButton", outlined(QColor(kOkeyGoOutGreen)), QColor(kOkeyGoOutGreen), box);
    out->setEnabled(offered && sel.has_value() && controller_->canGoOut(*sel));
    connect(out, &QPushButton::clicked, this, [this] { discardSelected(true); });
    row->addWidget(out);
  }
  return box;
}

}  // namespace tavrune
