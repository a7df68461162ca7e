#include "features/games/spyfall/presentation/spyfall_parts.h"

#include "core/app_kernel/l10n.h"
#include "features/games/spyfall/domain/sp_locations.h"
#include "features/games/spyfall/domain/spyfall_net_state.h"
#include "shared/game_ui/game_view_parts.h"
#include "shared/profile/centered_flow_layout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

QLabel* spyfallLabel(const QString& text, int px, int weight, QWidget* parent, const char* name) {
  return gameText(text, px, static_cast<QFont::Weight>(weight), parent, name);
}

QLabel* spyfallPill(const QString& text, QColor colour, QWidget* parent, const char* name) {
  QLabel* pill = spyfallLabel(text, 13, QFont::Bold, parent, name ? name : "spyfallPill");
  pill->setAlignment(Qt::AlignCenter);
  pill->setProperty("colour", colour.name());
  QColor fill = colour;
  fill.setAlphaF(0.18F);
  pill->setStyleSheet(QStringLiteral("QLabel{background:rgba(%1,%2,%3,%4);border:1px solid %5;border-radius:14px;"
                                     "color:white;padding:5px 14px;}")
                          .arg(fill.red())
                          .arg(fill.green())
                          .arg(fill.blue())
                          .arg(fill.alpha())
                          .arg(colour.name()));
  return pill;
}

QWidget* spyfallCardPanel(const SpyfallNetState& state, bool full, QWidget* parent) {
  // The full card stands on its own while the cards are shown; the compact
  // one heads the questioning and the vote.
  auto* panel = new QFrame(parent);
  panel->setObjectName(QStringLiteral("spyfallCard"));
  if (full) {
    panel->setStyleSheet(
        QStringLiteral("#spyfallCard{background:#26282C;border:1px solid rgba(255,255,255,22);"
                       "border-radius:12px;}"));
  }
  auto* column = new QVBoxLayout(panel);
  const int margin = full ? 24 : 0;
  column->setContentsMargins(margin, margin, margin, margin);
  column->setSpacing(8);
  const auto hint = [&](const char* key) {
    QLabel* line = spyfallLabel(L10n::t(QString::fromLatin1(key)), 13, QFont::Normal, panel, "spyfallCardHint");
    line->setWordWrap(true);
    line->setAlignment(Qt::AlignCenter);
    line->setStyleSheet(QStringLiteral("color:rgba(255,255,255,170);"));
    column->addWidget(line);
  };
  if (!state.haveCard()) {
    QLabel* waiting =
        spyfallLabel(L10n::t(QStringLiteral("sp_waiting_card")), 14, QFont::Normal, panel, "spyfallWaitingCard");
    waiting->setAlignment(Qt::AlignCenter);
    waiting->setStyleSheet(QStringLiteral("color:rgba(255,255,255,140);"));
    column->addWidget(waiting);
    return panel;
  }
  if (state.isSpy) {
    column->addWidget(spyfallPill(QStringLiteral("🕵  ") + L10n::t(QStringLiteral("sp_you_are_spy")),
                                  QColor(spyfall_colours::kSpy), panel, "spyfallSpyPill"),
                      0, Qt::AlignHCenter);
    if (full) hint("sp_spy_hint");
    return panel;
  }
  column->addWidget(spyfallPill(QStringLiteral("📍  ") + state.myLocation(), QColor(spyfall_colours::kAgents), panel,
                                "spyfallLocationPill"),
                    0, Qt::AlignHCenter);
  QLabel* role = spyfallLabel(L10n::t(QStringLiteral("sp_your_role")) + QStringLiteral(": ") + state.myRole(), 14,
                              QFont::DemiBold, panel, "spyfallRole");
  role->setAlignment(Qt::AlignCenter);
  column->addWidget(role);
  if (full) hint("sp_agent_hint");
  return panel;
}

QFrame* spyfallLocationBoard(const SpyfallNetState& state, QWidget* parent) {
  auto* card = new QFrame(parent);
  card->setObjectName(QStringLiteral("spyfallBoard"));
  card->setStyleSheet(
      QStringLiteral("#spyfallBoard{background:#26282C;border:1px solid rgba(255,255,255,22);"
                     "border-radius:10px;}"));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(14, 12, 14, 14);
  column->setSpacing(10);
  column->addWidget(spyfallLabel(L10n::t(QStringLiteral("sp_locations")), 14, QFont::Bold, card, "spyfallBoardTitle"));
  auto* tags = new QWidget(card);
  auto* flow = new CenteredFlowLayout(6, tags);
  const QString mine = state.myLocation();
  for (const QString& name : spLocationNames()) {
    QLabel* tag = spyfallLabel(name, 12, QFont::Normal, tags, "spyfallBoardTag");
    const bool own = !mine.isEmpty() && name == mine;
    tag->setProperty("own", own);
    tag->setStyleSheet(
        QStringLiteral("QLabel{background:#2B2D31;color:white;border-radius:6px;padding:4px 9px;"
                       "border:1px solid %1;}")
            .arg(own ? QColor(spyfall_colours::kAgents).name() : QStringLiteral("rgba(255,255,255,40)")));
    flow->addWidget(tag);
  }
  column->addWidget(tags);
  return card;
}

GameVoteChipLook spyfallVoteChipLook(const QFont& base) {
  GameVoteChipLook look;
  look.fill = QColor(0x2B, 0x2D, 0x31);
  look.border = QColor(255, 255, 255, 40);
  look.borderWidth = 1;
  look.markedBorder = QColor(spyfall_colours::kAccent);
  look.markedBorderWidth = 2;
  look.setFonts(base, 13, QFont::DemiBold, 13);
  look.countColour = QColor(spyfall_colours::kCount);
  look.gap = 8;
  return look;
}

QString spyfallFilledButtonStyle() {
  return QStringLiteral(
             "QPushButton{background:%1;color:white;border:none;border-radius:6px;padding:7px 16px;"
             "font-weight:bold;}QPushButton:disabled{background:rgba(155,89,182,80);color:rgba(255,255,255,120);}")
      .arg(QColor(spyfall_colours::kAccent).name());
}

QString spyfallOutlinedButtonStyle() {
  return QStringLiteral(
      "QPushButton{background:transparent;color:white;border:1px solid rgba(255,255,255,120);"
      "border-radius:6px;padding:7px 16px;}");
}

}  // namespace tavrune
