#include "features/games/shedding/presentation/shed_views.h"

#include "shared/a11y/live_line.h"
#include "shared/a11y/colour_words.h"
#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "features/games/shedding/domain/eights_logic.h"
#include "features/games/shedding/presentation/shed_room.h"
#include "shared/game_ui/close_game_surface.h"
#include "shared/profile/centered_flow_layout.h"
#include "shared/widgets/material_icon.h"
#include "shared/typography/script_fallbacks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrune {

namespace {

const char* const kShedAmberName = "#F0B232";
const char* const kShedGreenName = "#37C871";

QLabel* shedText(const QString& text, int px, bool bold, const QString& color, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setTextFormat(Qt::PlainText);
  l->setStyleSheet(QStringLiteral("color:%1;font-size:%2px;font-weight:%3;background:transparent;")
                       .arg(color)
                       .arg(px)
                       .arg(bold ? 700 : 400));
  return l;
}

bool shedSame(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QColor shedSuitInk(int suit) { return suit == 1 || suit == 2 ? QColor(0xED, 0x42, 0x45) : QColor(Qt::black); }

// The suit or colour to follow, as a small square.
QWidget* shedChoiceChip(const ShedLook& look, int choice, QWidget* parent) {
  auto* chip = new QLabel(parent);
  chip->setTextFormat(Qt::PlainText);
  chip->setObjectName(QStringLiteral("shedChoiceChip"));
  chip->setAlignment(Qt::AlignCenter);
  if (look.deck == ShedDeck::Eights) {
    chip->setFixedSize(22, 22);
    chip->setText(e8SuitSymbol(choice));
    chip->setFont(textSymbolFont(chip->font()));
    chip->setStyleSheet(QStringLiteral("#shedChoiceChip{background:white;border-radius:4px;color:%1;font-size:15px;}")
                            .arg(shedSuitInk(choice).name()));
  } else {
    chip->setFixedSize(18, 18);
    chip->setStyleSheet(QStringLiteral("#shedChoiceChip{background:%1;border-radius:4px;border:1px solid rgba(255,255,255,90);}")
                            .arg(scFaceColor(choice).name()));
  }
  chip->setProperty("choice", choice);
  return chip;
}

QWidget* shedHeader(const ShedNetState& s, const ShedLook& look, QWidget* parent) {
  auto* w = new QWidget(parent);
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addStretch(1);
  auto* dir = materialIconLabel(s.dir == -1 ? QStringLiteral("rotate_left") : QStringLiteral("rotate_right"), 18,
                                QColor(0xE8, 0xEA, 0xED), w);
  dir->setObjectName(s.dir == -1 ? QStringLiteral("shedDirLeft") : QStringLiteral("shedDirRight"));
  row->addWidget(dir);
  auto* pile = shedText(L10n::t(look.pileKey) + QStringLiteral(": ") + QString::number(s.pile), 13, true,
                        QStringLiteral("#E8EAED"), w);
  pile->setObjectName(QStringLiteral("shedPile"));
  row->addWidget(pile);
  row->addSpacing(18);
  row->addWidget(shedText(L10n::t(look.currentKey) + QStringLiteral(": "), 13, true, QStringLiteral("#E8EAED"), w));
  row->addWidget(shedChoiceChip(look, s.choice, w));
  row->addStretch(1);
  return w;
}

QWidget* shedOpponents(const ShedNetState& s, const ShedLook& look, const QString& me, QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setObjectName(QStringLiteral("shedOpponents"));
  auto* wrap = new CenteredFlowLayout(8, w);
  for (const QString& name : s.players) {
    if (shedSame(name, me)) continue;
    int count = 0;
    for (auto it = s.counts.begin(); it != s.counts.end(); ++it) {
      if (shedSame(it.key(), name)) {
        count = it.value();
        break;
      }
    }
    const bool turn = shedSame(s.turn, name);
    auto* chip = new QFrame();
    chip->setObjectName(QStringLiteral("shedOpponent"));
    chip->setProperty("count", count);
    chip->setStyleSheet(QStringLiteral("#shedOpponent{background:rgba(0,0,0,90);border-radius:10px;border:%1;}")
                            .arg(turn ? QStringLiteral("2px solid %1").arg(QLatin1String(kShedGreenName))
                                      : QStringLiteral("2px solid transparent")));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(5);
    auto* label = shedText(QString(), 12, true, QStringLiteral("#E8EAED"), chip);
    label->setText(label->fontMetrics().elidedText(name, Qt::ElideRight, 110));
    row->addWidget(label);
    row->addWidget(materialIconLabel(look.opponentIcon, 14, QColor(0xB5, 0xBA, 0xC1), chip));
    row->addWidget(shedText(QString::number(count), 12, true, QStringLiteral("#E8EAED"), chip));
    if (!s.pending.isEmpty() && shedSame(s.pending, name)) {
      auto* mark = materialIconLabel(QStringLiteral("priority_high"), 14, QColor(kShedAmberName), chip);
      mark->setObjectName(QStringLiteral("shedPendingMark"));
      row->addWidget(mark);
    }
    wrap->addWidget(chip);
  }
  return w;
}

QPushButton* shedFilledButton(const QString& text, const QString& background, const QString& ink, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:8px;padding:7px 14px;"
                                  "font-weight:700;} QPushButton:disabled{background:rgba(255,255,255,30);"
                                  "color:rgba(255,255,255,100);}")
                       .arg(background, ink));
  return b;
}

}  // namespace

QWidget* buildShedPlayBody(ShedRoom& room, const ShedLook& look, ShedPlayFlow& flow, std::function<void()> relayout,
                           QWidget* parent) {
  const ShedNetState& s = room.shedState();
  const QString me = room.me();
  const bool myTurn = s.isMyTurn(me);
  auto* body = new QWidget(parent);
  body->setObjectName(QStringLiteral("shedPlayBody"));
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(8, 8, 8, 8);
  col->setSpacing(14);
  col->addWidget(shedHeader(s, look, body));
  col->addWidget(shedOpponents(s, look, me, body));

  // The pile, and the draw button beside it.
  auto* table = new QHBoxLayout();
  table->setSpacing(16);
  table->addStretch(1);
  ShedCardFace::Options topOptions;
  topOptions.w = 66;
  topOptions.h = 93;
  if (look.deck == ShedDeck::Soncard) topOptions.ringColor = s.choice;
  auto* top = new ShedCardFace(look.deck, s.top, topOptions, body);
  top->setObjectName(QStringLiteral("shedTopCard"));
  table->addWidget(top);
  auto* side = new QVBoxLayout();
  side->setSpacing(8);
  side->addStretch(1);
  auto* draw = shedFilledButton(L10n::t(look.drawKey), QStringLiteral("rgba(255,255,255,36)"), QStringLiteral("#FFFFFF"), body);
  draw->setObjectName(QStringLiteral("shedDraw"));
  draw->setIcon(materialIcon(QStringLiteral("file_download"), Qt::white, 18));
  draw->setEnabled(myTurn && !flow.locked());
  QObject::connect(draw, &QPushButton::clicked, body, [&room, &flow, relayout] {
    if (flow.locked()) return;
    flow.sentOther();
    room.drawCard();
    relayout();
  });
  side->addWidget(draw);
  if (myTurn) {
    auto* badge = shedText(L10n::t(QStringLiteral("game_your_turn")), 12, true, QStringLiteral("#FFFFFF"), body);
    badge->setObjectName(QStringLiteral("shedTurnBadge"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(badge->styleSheet() + QStringLiteral("background:#2E7D32;border-radius:10px;padding:3px 10px;"));
    side->addWidget(badge);
  } else {
    auto* waiting = shedText(QString(), 12, false, QStringLiteral("rgba(232,234,237,160)"), body);
    waiting->setObjectName(QStringLiteral("shedTurnName"));
    waiting->setText(waiting->fontMetrics().elidedText(s.turn + QStringLiteral(" …"), Qt::ElideRight, 140));
    side->addWidget(waiting);
  }
  side->addStretch(1);
  table->addLayout(side);
  table->addStretch(1);
  col->addLayout(table);

  // Calling the last card, or catching who did not.
  if (!s.pending.isEmpty()) {
    QWidget* control = nullptr;
    if (s.amPending(me)) {
      auto* call = shedFilledButton(L10n::t(look.lastCardKey), QLatin1String(kShedAmberName), QStringLiteral("#000000"), body);
      call->setObjectName(QStringLiteral("shedCallLastCard"));
      call->setEnabled(!flow.locked());
      QObject::connect(call, &QPushButton::clicked, body, [&room, &flow, relayout] {
        if (flow.locked()) return;
        flow.sentOther();
        room.callLastCard();
        relayout();
      });
      control = call;
    } else if (s.seated(me)) {
      auto* catchButton = shedFilledButton(
          QStringLiteral("%1 (%2 +2)").arg(L10n::t(look.catchKey), s.pending), QStringLiteral("#ED4245"), QStringLiteral("#FFFFFF"), body);
      catchButton->setObjectName(QStringLiteral("shedCatch"));
      catchButton->setEnabled(s.canCatch(me) && !flow.locked());
      QObject::connect(catchButton, &QPushButton::clicked, body, [&room, &flow, relayout] {
        if (flow.locked()) return;
        flow.sentOther();
        room.catchOffender();
        relayout();
      });
      control = catchButton;
    } else {
      auto* caption = shedText(s.pending + QStringLiteral(" — ") + L10n::t(look.lastCardKey), 12, false,
                               QStringLiteral("#9AA0A6"), body);
      caption->setObjectName(QStringLiteral("shedPendingCaption"));
      control = caption;
    }
    col->addWidget(control, 0, Qt::AlignHCenter);
  }

  // The chooser of a wild card's suit or colour.
  if (flow.pendingWild() >= 0) {
    auto* picker = new QWidget(body);
    picker->setObjectName(QStringLiteral("shedChooser"));
    auto* pcol = new QVBoxLayout(picker);
    pcol->setContentsMargins(0, 0, 0, 0);
    pcol->setSpacing(6);
    auto* title = shedText(L10n::t(look.pickKey), 14, true, QStringLiteral("#FFFFFF"), picker);
    pcol->addWidget(title, 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    row->addStretch(1);
    for (int choice = 0; choice < 4; ++choice) {
      auto* square = new QPushButton(picker);
      square->setObjectName(QStringLiteral("shedChoice%1").arg(choice));
      square->setFixedSize(44, 44);
      square->setCursor(Qt::PointingHandCursor);
      if (look.deck == ShedDeck::Eights) {
        square->setText(e8SuitSymbol(choice));
        square->setFont(textSymbolFont(square->font()));
        square->setStyleSheet(QStringLiteral("QPushButton{background:white;border:2px solid #6DA96B;border-radius:8px;"
                                             "color:%1;font-size:22px;}")
                                  .arg(shedSuitInk(choice).name()));
      } else {
        square->setAccessibleName(L10n::t(QStringLiteral("color")));
        square->setAccessibleDescription(colourWords(scFaceColor(choice)));
        square->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:2px solid rgba(255,255,255,120);"
                                             "border-radius:8px;}")
                                  .arg(scFaceColor(choice).name()));
      }
      QObject::connect(square, &QPushButton::clicked, body, [&room, &flow, relayout, choice] {
        if (std::optional<ShedPlayFlow::Play> play = flow.choose(choice)) room.play(*play);
        relayout();
      });
      row->addWidget(square);
    }
    auto* cancel = new QToolButton(picker);
    cancel->setObjectName(QStringLiteral("shedChooserCancel"));
    cancel->setIcon(materialIcon(QStringLiteral("close"), Qt::white, 18));
    cancel->setToolTip(L10n::t(QStringLiteral("cancel")));
    cancel->setAutoRaise(true);
    QObject::connect(cancel, &QToolButton::clicked, body, [&flow, relayout] {
      flow.cancelChoice();
      relayout();
    });
    row->addWidget(cancel);
    row->addStretch(1);
    pcol->addLayout(row);
    col->addWidget(picker);
  }

  if (!s.seated(me)) {
    auto* watching = shedText(L10n::t(QStringLiteral("game_spectating")), 12, false, QStringLiteral("#9AA0A6"), body);
    watching->setObjectName(QStringLiteral("shedSpectating"));
    col->addWidget(watching, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return body;
  }

  // The hand.
  if (s.mustCallLastCard(me)) {
    auto* toggle = new QPushButton(L10n::t(look.lastCardKey), body);
    toggle->setObjectName(QStringLiteral("shedLastCardToggle"));
    toggle->setCheckable(true);
    toggle->setChecked(flow.callOnPlay());
    toggle->setCursor(Qt::PointingHandCursor);
    toggle->setStyleSheet(QStringLiteral("QPushButton{background:rgba(0,0,0,110);color:#D0D3D8;border:1px solid rgba(255,255,255,50);"
                                         "border-radius:14px;padding:5px 14px;font-weight:700;}"
                                         "QPushButton:checked{background:%1;color:#000000;border-color:%1;}")
                              .arg(QLatin1String(kShedAmberName)));
    QObject::connect(toggle, &QPushButton::toggled, body, [&flow](bool on) { flow.setCallOnPlay(on); });
    col->addWidget(toggle, 0, Qt::AlignHCenter);
  }
  col->addWidget(shedText(L10n::t(look.yourHandKey), 11, false, QStringLiteral("#B5BAC1"), body), 0, Qt::AlignHCenter);
  auto* hand = new QWidget(body);
  hand->setObjectName(QStringLiteral("shedHand"));
  hand->setLayoutDirection(Qt::LeftToRight);
  auto* wrap = new CenteredFlowLayout(6, hand);
  QList<int> cards = s.hand;
  std::sort(cards.begin(), cards.end());
  for (int card : cards) {
    ShedCardFace::Options o;
    o.playable = s.canPlay(card, me);
    o.selected = card == flow.pendingWild();
    o.tappable = true;
    auto* face = new ShedCardFace(look.deck, card, o);
    face->setObjectName(QStringLiteral("shedHandCard"));
    QObject::connect(face, &ShedCardFace::tapped, body, [&room, &flow, relayout](int tapped) {
      const std::optional<ShedPlayFlow::Play> play = flow.tapCard(room.shedState(), room.me(), tapped);
      if (play) room.play(*play);
      relayout();
    });
    wrap->addWidget(face);
  }
  col->addWidget(hand);
  col->addStretch(1);
  return body;
}

QWidget* buildShedEndBody(ShedRoom& room, const ShedLook& look, const QString& channel, QWidget* parent) {
  const ShedNetState& s = room.shedState();
  const QString me = room.me();
  const bool won = !s.winner.isEmpty() && shedSame(s.winner, me);
  const bool seated = s.seated(me);
  auto* body = new QWidget(parent);
  body->setObjectName(QStringLiteral("shedEndBody"));
  auto* col = new QVBoxLayout(body);
  col->setSpacing(10);
  col->addStretch(1);
  auto* icon = won ? materialIconLabel(QStringLiteral("emoji_events"), 56, QColor(kShedAmberName), body)
                   : materialIconLabel(look.opponentIcon, 56, QColor(0x6D, 0xA9, 0x6B), body);
  icon->setObjectName(won ? QStringLiteral("shedEndTrophy") : QStringLiteral("shedEndCards"));
  col->addWidget(icon, 0, Qt::AlignHCenter);
  QString title;
  if (s.winner.isEmpty()) {
    title = L10n::t(QStringLiteral("game_over"));
  } else if (seated) {
    title = L10n::t(won ? QStringLiteral("game_you_win") : QStringLiteral("game_you_lose"));
  } else {
    title = L10n::t(QStringLiteral("game_winner")) + QStringLiteral(": ") + s.winner;
  }
  auto* titleLabel = shedText(title, 24, true, won ? QLatin1String(kShedGreenName) : QStringLiteral("#FFFFFF"), body);
  titleLabel->setObjectName(QStringLiteral("shedEndTitle"));
  setLiveLine(titleLabel, title, LiveLineKind::Result);
  col->addWidget(titleLabel, 0, Qt::AlignHCenter);
  if (!s.winner.isEmpty() && !won && seated) {
    auto* line = shedText(L10n::t(QStringLiteral("game_winner")) + QStringLiteral(": ") + s.winner, 13, false,
                          QStringLiteral("#9AA0A6"), body);
    line->setObjectName(QStringLiteral("shedEndWinner"));
    col->addWidget(line, 0, Qt::AlignHCenter);
  }
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  auto* close = new QPushButton(L10n::t(QStringLiteral("cv_close")), body);
  close->setObjectName(QStringLiteral("shedEndClose"));
  close->setCursor(Qt::PointingHandCursor);
  close->setStyleSheet(QStringLiteral("QPushButton{background:transparent;color:#E8EAED;border:1px solid rgba(255,255,255,90);"
                                      "border-radius:8px;padding:7px 16px;font-weight:700;}"));
  QObject::connect(close, &QPushButton::clicked, body, [body, channel] { closeGameSurface(body, channel); });
  row->addWidget(close);
  if (!isGlobalMatchRoom(channel)) {
    row->addSpacing(10);
    auto* again = shedFilledButton(L10n::t(QStringLiteral("game_play_again")), QStringLiteral("#6DA96B"), QStringLiteral("#0C1F19"), body);
    again->setObjectName(QStringLiteral("shedPlayAgain"));
    again->setIcon(materialIcon(QStringLiteral("refresh"), QColor(0x0C, 0x1F, 0x19), 18));
    QObject::connect(again, &QPushButton::clicked, body, [&room] { room.restart(); });
    row->addWidget(again);
  }
  row->addStretch(1);
  col->addLayout(row);
  col->addStretch(1);
  return body;
}

}  // namespace tavrune
