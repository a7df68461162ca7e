#include "features/games/solo/presentation/solo_hub_page.h"

#include "core/app_kernel/l10n.h"
#include "features/games/solo/presentation/solo_connect4_page.h"
#include "features/games/solo/presentation/solo_difficulty_sheet.h"
#include "features/games/solo/presentation/solo_tictactoe_page.h"
#include "shared/theme/brand.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/full_screen_layer.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/tap_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrune {

SoloHubPage::SoloHubPage(std::function<void()> back, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("solo_hub_page"));
  const Theme& theme = currentTheme();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(appBar(t(QStringLiteral("solo_title")), true, this, back));
  auto* body = new QVBoxLayout;
  body->setContentsMargins(16, 16, 16, 16);
  body->setSpacing(8);
  auto* intro = new QLabel(t(QStringLiteral("solo_intro")), this);
  intro->setWordWrap(true);
  setTextColor(intro, theme.onSurfaceVariant);
  body->addWidget(intro);
  body->addWidget(gameCard(Game::TicTacToe));
  body->addWidget(gameCard(Game::Connect4));
  body->addStretch(1);
  column->addLayout(body, 1);
}

QWidget* SoloHubPage::gameCard(Game game) {
  const Theme& theme = currentTheme();
  const bool ttt = game == Game::TicTacToe;
  QPointer<SoloHubPage> self(this);
  auto* card = new TapRow([self, game] {
    if (self) self->pickDifficulty(game);
  }, this);
  card->setObjectName(ttt ? QStringLiteral("solo_card_tictactoe") : QStringLiteral("solo_card_connect4"));
  card->setAutoFillBackground(true);
  QPalette pal = card->palette();
  pal.setColor(QPalette::Window, theme.surface);
  card->setPalette(pal);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(16);
  row->addWidget(materialIconLabel(ttt ? QStringLiteral("grid_3x3") : QStringLiteral("grid_on"), 32,
                                   ttt ? theme.brand : QColor(brand::kGold), card));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new QLabel(t(ttt ? QStringLiteral("game_tictactoe") : QStringLiteral("game_connect4")), card);
  title->setFont(theme.text.titleMedium);
  texts->addWidget(title);
  auto* subtitle = new QLabel(t(QStringLiteral("solo_pick_diff")), card);
  setTextColor(subtitle, theme.onSurfaceVariant);
  texts->addWidget(subtitle);
  row->addLayout(texts, 1);
  return card;
}

QCoro::Task<> SoloHubPage::pickDifficulty(Game game) {
  QPointer<SoloHubPage> self(this);
  QCoro::Task<std::optional<int>> picking = pickSoloDifficulty(this);
  const std::optional<int> level = co_await picking;
  if (!self || !level || !self->isVisible()) co_return;
  QWidget* page = game == Game::TicTacToe ? static_cast<QWidget*>(new SoloTicTacToePage(*level, freshSoloRandom()))
                                          : new SoloConnect4Page(*level, freshSoloRandom());
  FullScreenLayer::open(self, page);
}

}  // namespace tavrune
