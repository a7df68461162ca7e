#include "features/games/okey/presentation/okey_team_views.h"

#include "core/app_kernel/l10n.h"
#include "core/game_ui/game_room_people.h"
#include "core/voice_session/voice_session.h"
#include "features/games/okey/presentation/controllers/okey_controller.h"
#include "features/games/okey/presentation/okey_tiles.h"
#include "shared/a11y/live_line.h"
#include "shared/game_ui/game_view_parts.h"
#include "shared/theme/button_variant.h"
#include "shared/widgets/material_icon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr QRgb kOkeyGreen = 0xFF37C871;
constexpr QRgb kOkeyBlurple = 0xFF5865F2;
constexpr QRgb kOkeyAcceptGreen = 0xFF2E7D32;

QLabel* okeyTeamText(const QString& text, int px, QFont::Weight weight, QWidget* parent) {
  QLabel* label = gameText(text, px, weight, parent);
  label->setWordWrap(true);
  return label;
}

QFrame* okeyCard(const char* name, QWidget* parent) {
  auto* card = new QFrame(parent);
  card->setObjectName(QLatin1String(name));
  card->setStyleSheet(QStringLiteral("QFrame#%1{background:#14231D;border-radius:14px;}").arg(QLatin1String(name)));
  return card;
}

QPushButton* okeyButton(const QString& text, const char* name, const QString& style, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QLatin1String(name));
  b->setStyleSheet(style);
  return b;
}

QString okeyOutlined() {
  return QStringLiteral("QPushButton{background:transparent;color:white;border:1px solid rgba(255,255,255,110);"
                        "border-radius:8px;padding:6px 14px;}");
}

QString okeyFilled(const QColor& fill, const QColor& ink) {
  return QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:8px;padding:6px 14px;"
                        "font-weight:bold;}QPushButton:disabled{background:#2B303A;color:#8A9096;}")
      .arg(fill.name(), ink.name());
}

QWidget* okeyTeamsCard(const OkeyNetState& s, QWidget* parent) {
  QFrame* card = okeyCard("okeyTeamsCard", parent);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 12, 16, 12);
  column->addWidget(okeyTeamText(L10n::t(QStringLiteral("okey_teams")), 14, QFont::Bold, card));
  for (int i = 0; i < s.teams.size(); ++i) {
    auto* row = new QHBoxLayout();
    const QColor colour = okeyTeamColour(i);
    auto* chip = okeyTeamText(okeyTeamLabel(i), 12, QFont::Bold, card);
    chip->setWordWrap(false);
    chip->setStyleSheet(QStringLiteral("QLabel{color:%1;background:rgba(%2,%3,%4,64);border:1px solid %1;"
                                       "border-radius:8px;padding:2px 8px;}")
                            .arg(colour.name())
                            .arg(colour.red())
                            .arg(colour.green())
                            .arg(colour.blue()));
    row->addWidget(chip);
    row->addSpacing(10);
    row->addWidget(okeyTeamText(s.teams.at(i).join(QStringLiteral("  &  ")), 13, QFont::Normal, card), 1);
    column->addLayout(row);
  }
  return card;
}

// The joined but the user, whom the pairing card offers.
QStringList pairingOthers(const OkeyController& c) {
  QStringList others;
  // Offered only in a room of four, so the whole list is four names.
  for (const QString& n : c.state().joined.toList()) {
    if (!sameGameUser(n, c.me())) others.append(n);
  }
  return others;
}

}  // namespace

QColor okeyTeamColour(int team) {
  if (team < 0) return QColor(kOkeyAmber);
  return QColor(team % 2 == 0 ? kOkeyGreen : kOkeyBlurple);
}

QString okeyTeamLabel(int team) { return L10n::t(QStringLiteral("okey_team")) + QLatin1Char(' ') + QString::number(team + 1); }

QColor okeyScoreColour(int score) { return score >= 81 ? QColor(0xFFFF8A65) : QColor(Qt::white); }

QString okeyTeamSectionKey(const OkeyController& c, VoiceSession* session) {
  const OkeyNetState& s = c.state();
  const QChar gap(0x1F);  // no name holds it, so parts cannot run together
  QString key = L10n::lang() + gap;
  if (c.incomingProposal()) return key + QStringLiteral("in") + gap + s.chFrom;
  if (c.outgoingProposal()) return key + QStringLiteral("out") + gap + s.chTo;
  if (c.hasPartner()) {
    key += QStringLiteral("teams");
    for (const QStringList& team : s.teams) key += gap + team.join(gap) + gap;
    return key;
  }
  if (s.joined.size() != 4) return key + QStringLiteral("none");
  const QStringList others = pairingOthers(c);
  return key + QStringLiteral("pick") + gap + others.join(gap) + gap +
         (session ? session->suggestedPartner(others) : QString());
}

QWidget* buildOkeyTeamSection(OkeyController& c, VoiceSession* session, QWidget* parent) {
  const OkeyNetState& s = c.state();
  OkeyController* controller = &c;
  if (c.incomingProposal()) {
    QFrame* card = okeyCard("okeyProposalCard", parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    auto* line = okeyTeamText(s.chFrom + QLatin1Char(' ') + L10n::t(QStringLiteral("okey_partner_invite")), 14,
                              QFont::Bold, card);
    line->setAlignment(Qt::AlignCenter);
    column->addWidget(line);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    auto* accept = okeyButton(L10n::t(QStringLiteral("bs_accept")), "okeyAcceptPartner",
                              okeyFilled(QColor(kOkeyAcceptGreen), Qt::white), card);
    QObject::connect(accept, &QPushButton::clicked, card, [controller] { controller->acceptPartner(); });
    auto* solo = okeyButton(L10n::t(QStringLiteral("okey_play_solo")), "okeyPlaySolo", okeyOutlined(), card);
    QObject::connect(solo, &QPushButton::clicked, card, [controller] { controller->declinePartner(); });
    row->addWidget(accept);
    row->addWidget(solo);
    row->addStretch(1);
    column->addLayout(row);
    return card;
  }
  if (c.outgoingProposal()) {
    QFrame* card = okeyCard("okeyProposalCard", parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    auto* line = okeyTeamText(s.chTo + QLatin1Char(' ') + L10n::t(QStringLiteral("bs_waiting_reply")), 14, QFont::Bold, card);
    line->setAlignment(Qt::AlignCenter);
    column->addWidget(line);
    auto* cancel = okeyButton(L10n::t(QStringLiteral("cancel")), "okeyCancelProposal", okeyOutlined(), card);
    QObject::connect(cancel, &QPushButton::clicked, card, [controller] { controller->declinePartner(); });
    column->addWidget(cancel, 0, Qt::AlignHCenter);
    return card;
  }
  if (c.hasPartner()) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(okeyTeamsCard(s, box));
    auto* solo = new QPushButton(materialIcon(QStringLiteral("group"), Qt::white, 16),
                                 L10n::t(QStringLiteral("okey_play_solo")), box);
    solo->setObjectName(QStringLiteral("okeyPlaySolo"));
    solo->setStyleSheet(okeyOutlined());
    QObject::connect(solo, &QPushButton::clicked, box, [controller] { controller->declinePartner(); });
    column->addWidget(solo, 0, Qt::AlignHCenter);
    return box;
  }
  if (s.joined.size() != 4) return nullptr;
  const QStringList others = pairingOthers(c);
  const QString suggested = session ? session->suggestedPartner(others) : QString();
  QFrame* card = okeyCard("okeyPairingCard", parent);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 12, 16, 12);
  column->setSpacing(6);
  column->addWidget(okeyTeamText(L10n::t(QStringLiteral("okey_pick_partner")), 14, QFont::Bold, card));
  auto* hint = okeyTeamText(L10n::t(QStringLiteral("okey_team_hint")), 11, QFont::Normal, card);
  hint->setStyleSheet(QStringLiteral("color:rgba(255,255,255,140);"));
  column->addWidget(hint);
  for (const QString& name : others) {
    auto* row = new QHBoxLayout();
    row->addWidget(materialIconLabel(QStringLiteral("person"), 16, QColor(Qt::white), card));
    row->addWidget(okeyTeamText(name, 13, QFont::Normal, card), 1);
    const bool star = !suggested.isEmpty() && sameGameUser(name, suggested);
    if (star) {
      auto* mark = okeyTeamText(QStringLiteral("★"), 13, QFont::Bold, card);
      mark->setObjectName(QStringLiteral("okeySuggested"));
      mark->setStyleSheet(QStringLiteral("color:%1;").arg(QColor(kOkeyAmber).name()));
      row->addWidget(mark);
    }
    auto* pick = okeyButton(L10n::t(QStringLiteral("okey_be_partner")), "okeyBePartner",
                            okeyFilled(star ? QColor(kOkeyGreen) : QColor(kOkeyAmber), QColor(0xFF1A1A1A)), card);
    pick->setProperty("partner", name);
    QObject::connect(pick, &QPushButton::clicked, card, [controller, name] { controller->proposePartner(name); });
    row->addWidget(pick);
    column->addLayout(row);
  }
  return card;
}

QWidget* buildOkeyTeamBanner(const OkeyNetState& s, const QString& me, QWidget* parent) {
  const int team = s.myTeamIndex(me);
  const QColor colour = okeyTeamColour(team);
  auto* banner = new QFrame(parent);
  banner->setObjectName(QStringLiteral("okeyTeamBanner"));
  banner->setStyleSheet(QStringLiteral("QFrame#okeyTeamBanner{background:rgba(%1,%2,%3,40);border:1px solid %4;"
                                       "border-radius:10px;}")
                            .arg(colour.red())
                            .arg(colour.green())
                            .arg(colour.blue())
                            .arg(colour.name()));
  auto* row = new QHBoxLayout(banner);
  row->setContentsMargins(12, 6, 12, 6);
  row->addStretch(1);
  row->addWidget(materialIconLabel(QStringLiteral("group"), 16, colour, banner));
  const std::optional<QString> partner = s.partnerOf(me);
  auto* text = okeyTeamText(partner ? L10n::t(QStringLiteral("okey_partner")) + QStringLiteral(": ") + *partner
                                    : L10n::t(QStringLiteral("okey_team")),
                            13, QFont::Bold, banner);
  text->setObjectName(QStringLiteral("okeyBannerText"));
  text->setWordWrap(false);
  text->setStyleSheet(QStringLiteral("color:%1;").arg(colour.name()));
  row->addWidget(text);
  if (s.is101) {
    row->addSpacing(10);
    auto* score = okeyTeamText(L10n::t(QStringLiteral("okey_team_score")) + QStringLiteral(": ") +
                                   QString::number(s.myTeamScore(me)),
                               12, QFont::Normal, banner);
    score->setObjectName(QStringLiteral("okeyBannerScore"));
    score->setWordWrap(false);
    score->setStyleSheet(QStringLiteral("color:rgba(255,255,255,160);"));
    row->addWidget(score);
  }
  row->addStretch(1);
  return banner;
}

QWidget* buildOkeyScorePanel(const OkeyNetState& s, QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QStringLiteral("okeyScorePanel"));
  panel->setStyleSheet(QStringLiteral("QFrame#okeyScorePanel{background:rgba(0,0,0,110);border:1px solid rgba(224,166,60,80);"
                                      "border-radius:12px;}"));
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(12, 8, 12, 8);
  column->setSpacing(3);
  auto* title = new QHBoxLayout();
  title->addWidget(materialIconLabel(QStringLiteral("leaderboard"), 16, QColor(kOkeyAmber), panel));
  auto* heading = okeyTeamText(L10n::t(QStringLiteral("okey_scores")), 13, QFont::ExtraBold, panel);
  QFont hf = heading->font();
  hf.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
  heading->setFont(hf);
  heading->setStyleSheet(QStringLiteral("color:%1;").arg(QColor(kOkeyAmber).name()));
  title->addWidget(heading, 1);
  column->addLayout(title);
  const auto addRow = [&](const QString& label, const QColor& colour, int value) {
    auto* row = new QHBoxLayout();
    auto* name = okeyTeamText(label, 12, QFont::Normal, panel);
    name->setWordWrap(false);
    name->setStyleSheet(QStringLiteral("color:%1;").arg(colour.name(QColor::HexArgb)));
    name->setMinimumWidth(0);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(name, 1);
    auto* score = okeyTeamText(QString::number(value), 13, QFont::ExtraBold, panel);
    score->setObjectName(QStringLiteral("okeyScoreValue"));
    score->setStyleSheet(QStringLiteral("color:%1;").arg(okeyScoreColour(value).name()));
    row->addWidget(score);
    column->addLayout(row);
  };
  if (s.teamMode && !s.teams.isEmpty()) {
    for (int i = 0; i < s.teams.size(); ++i) {
      addRow(okeyTeamLabel(i) + QStringLiteral(" · ") + s.teams.at(i).join(QStringLiteral(" & ")), okeyTeamColour(i),
             s.teamScores.value(i));
    }
  } else {
    for (const QString& name : s.players) addRow(name, QColor(255, 255, 255, 190), s.scores.value(name));
  }
  return panel;
}

QWidget* buildOkeyEndBody(const OkeyController& c, OkeyEndArgs args, QWidget* parent) {
  const OkeyNetState& s = c.state();
  const QString me = c.me();
  auto* body = new QWidget(parent);
  auto* column = new QVBoxLayout(body);
  column->setSpacing(10);
  const bool won = s.won(me);
  QString headline;
  if (s.winner.isEmpty()) {
    headline = L10n::t(QStringLiteral("okey_draw_hand"));
  } else if (c.amPlayer()) {
    headline = L10n::t(won ? QStringLiteral("okey_you_win") : QStringLiteral("okey_you_lose"));
  } else {
    headline = L10n::t(QStringLiteral("game_winner")) + QStringLiteral(": ") + s.winner;
  }
  auto* head = okeyTeamText(headline, 26, QFont::ExtraBold, body);
  head->setObjectName(QStringLiteral("okeyResult"));
  setLiveLine(head, headline, LiveLineKind::Result);
  head->setAlignment(Qt::AlignCenter);
  head->setStyleSheet(QStringLiteral("color:%1;").arg(won ? QColor(kOkeyGreen).name() : QStringLiteral("white")));
  column->addWidget(head);
  if (s.teamMode && !s.teams.isEmpty()) {
    for (int i = 0; i < s.teams.size(); ++i) {
      QString line = okeyTeamLabel(i) + QStringLiteral(" (") + s.teams.at(i).join(QStringLiteral(" & ")) + QLatin1Char(')');
      if (s.is101 && i < s.teamScores.size()) line += QStringLiteral(": ") + QString::number(s.teamScores.at(i));
      auto* standing = okeyTeamText(line, 14, QFont::Bold, body);
      standing->setObjectName(QStringLiteral("okeyStanding"));
      standing->setAlignment(Qt::AlignCenter);
      standing->setStyleSheet(QStringLiteral("color:%1;").arg(okeyTeamColour(i).name()));
      column->addWidget(standing);
    }
  } else if (s.is101 && !s.scores.isEmpty()) {
    auto* caption = okeyTeamText(L10n::t(QStringLiteral("okey_scores")), 12, QFont::Bold, body);
    caption->setAlignment(Qt::AlignCenter);
    caption->setStyleSheet(QStringLiteral("color:rgba(255,255,255,150);"));
    column->addWidget(caption);
    for (const QString& name : s.players) {
      auto* standing = okeyTeamText(name + QStringLiteral(": ") + QString::number(s.scores.value(name)), 14, QFont::Normal, body);
      standing->setObjectName(QStringLiteral("okeyStanding"));
      standing->setAlignment(Qt::AlignCenter);
      column->addWidget(standing);
    }
  }
  if (!s.racks.isEmpty()) {
    auto* caption = okeyTeamText(L10n::t(QStringLiteral("okey_reveal")), 12, QFont::Bold, body);
    caption->setAlignment(Qt::AlignCenter);
    caption->setStyleSheet(QStringLiteral("color:rgba(255,255,255,150);"));
    column->addWidget(caption);
    for (const QString& name : s.players) {
      auto* block = new QWidget(body);
      block->setObjectName(QStringLiteral("okeyRevealed_") + name);
      block->setLayoutDirection(Qt::LeftToRight);
      auto* blockColumn = new QVBoxLayout(block);
      blockColumn->setContentsMargins(0, 0, 0, 0);
      blockColumn->setSpacing(4);
      auto* who = new QHBoxLayout();
      const int team = s.teamOf(name);
      if (s.teamMode && team >= 0) {
        auto* dot = new QLabel(block);
        dot->setFixedSize(8, 8);
        dot->setStyleSheet(QStringLiteral("background:%1;border-radius:4px;").arg(okeyTeamColour(team).name()));
        who->addWidget(dot);
      }
      who->addWidget(okeyTeamText(name, 12, QFont::DemiBold, block));
      who->addStretch(1);
      blockColumn->addLayout(who);
      auto* tiles = new QGridLayout();
      tiles->setSpacing(4);
      const QList<int> rack = s.racks.value(name);
      for (int i = 0; i < rack.size(); ++i) {
        tiles->addWidget(new OkeyTileView(rack.at(i), 22, s.wild(rack.at(i)), block), i / 15, i % 15);
      }
      tiles->setColumnStretch(15, 1);
      blockColumn->addLayout(tiles);
      column->addWidget(block, 0, Qt::AlignHCenter);
    }
  }
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  auto* close = okeyButton(L10n::t(QStringLiteral("cv_close")), "okeyEndClose", okeyOutlined(), body);
  QObject::connect(close, &QPushButton::clicked, body, [f = args.close] {
    if (f) f();
  });
  row->addWidget(close);
  if (args.playAgain) {
    row->addSpacing(12);
    auto* again = new QPushButton(materialIcon(QStringLiteral("refresh"), QColor(0xFF1A1A1A), 16),
                                  L10n::t(QStringLiteral("game_play_again")), body);
    again->setObjectName(QStringLiteral("okeyPlayAgain"));
    again->setStyleSheet(okeyFilled(QColor(kOkeyAmber), QColor(0xFF1A1A1A)));
    QObject::connect(again, &QPushButton::clicked, body, [f = args.playAgain] { f(); });
    row->addWidget(again);
  }
  row->addStretch(1);
  column->addLayout(row);
  column->addStretch(1);
  return body;
}

}  // namespace tavrune
