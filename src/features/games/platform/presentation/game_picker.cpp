#include "features/games/platform/presentation/game_picker.h"

#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "features/games/platform/domain/game_keys.h"
#include "shared/theme/brand.h"
#include "shared/theme/dark_surface.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/tap_row.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <memory>

namespace tavrune {

namespace {

// At most 150 wide; four fit the sheet's 640 less its frame, the picker's
// margins and the scroll bar six rows bring.
constexpr int kPickerTileWidth = 136;
constexpr int kPickerGap = 10;
constexpr int kPickerColumns = 4;

QWidget* pickerTile(const GamePickerTile& tile, std::function<void()> onTap, QWidget* parent) {
  auto* card = new TapRow(std::move(onTap), parent);
  card->setObjectName(QStringLiteral("gameTile_") + tile.game);
  card->setAccessibleName(L10n::t(QStringLiteral("select")));
  card->setAccessibleDescription(L10n::t(tile.titleKey));
  card->setAttribute(Qt::WA_StyledBackground);
  card->setStyleSheet(QStringLiteral("#gameTile_%1{background:#2B2D31;border:1px solid %2;border-radius:12px;}")
                          .arg(tile.game, tile.colour.name()));
  card->setFixedSize(kPickerTileWidth, qRound(kPickerTileWidth / 1.05));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(8, 12, 8, 8);
  column->addStretch(1);
  column->addWidget(materialIconLabel(tile.icon, 30, tile.colour, card), 0, Qt::AlignHCenter);
  auto* title = new QLabel(L10n::t(tile.titleKey), card);
  title->setAlignment(Qt::AlignCenter);
  title->setWordWrap(true);
  title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 2);
  QFont f = title->font();
  f.setPixelSize(12);
  title->setFont(f);
  title->setStyleSheet(QStringLiteral("color:white;background:transparent;border:none;"));
  column->addWidget(title);
  column->addStretch(1);
  return card;
}

}  // namespace

QList<GamePickerTile> gamePickerTiles() {
  return {
      {"caravan", "cv_title", "explore", QColor(0xFFE23B3B)},
      {"pool", "pool_title", "sports_bar", QColor(0xFF37C871)},
      {"headball", "hb_title", "sports_soccer", QColor(0xFF2E86FF)},
      {"poker", "pk_title", "style", QColor(0xFFB05CE6)},
      {"battleship", "bs_title", "sailing", QColor(0xFF29A3C9)},
      {"okey", "game_okey", "grid_view", QColor(0xFFE0A63C)},
      {"eights", "game_eights", "style", QColor(0xFF6DA96B)},
      {"kelime", "game_kelime", "spellcheck", kBrand()},
      {"trivia", "game_trivia", "quiz", QColor(0xFFF0B232)},
      {"spyfall", "game_spyfall", "visibility_off", QColor(0xFF9B59B6)},
      {"vampirkoylu", "game_vampir_koylu", "nights_stay", QColor(0xFFC0392B)},
      {"quiplash", "game_quiplash", "theater_comedy", QColor(0xFFE0568F)},
      {"bozuktelefon", "game_bozuk_telefon", "auto_stories", QColor(0xFFCF6A4C)},
      {"drawguess", "game_drawguess", "brush", QColor(0xFF16A085)},
      {"kamuflaj", "game_kamuflaj", "visibility_off", QColor(0xFF6B8E23)},
      {"soncard", "game_soncard", "filter_none", QColor(0xFFE0803C)},
      {"tictactoe", "game_tictactoe", "grid_3x3", QColor(0xFF5865F2)},
      {"connect4", "game_connect4", "calendar_view_week", QColor(0xFFED4245)},
      {"checkers", "game_checkers", "circle", QColor(0xFF8E6A3D)},
      {"chess", "game_chess", "castle", QColor(0xFF6E8A55)},
      {"backgammon", "game_backgammon", "casino", QColor(0xFFB9772E)},
  };
}

QWidget* buildGamePicker(std::function<void(const QString& game)> onPick, QWidget* parent) {
  auto* sheet = new QWidget(parent);
  sheet->setObjectName(QStringLiteral("gamePicker"));
  // The sheet reads as its title, not as the names of all its tiles.
  sheet->setAccessibleName(L10n::t(QStringLiteral("act_pick_game")));
  sheet->setAttribute(Qt::WA_StyledBackground);
  sheet->setStyleSheet(QStringLiteral("#gamePicker{background:#23272A;}"));
  markDarkSurface(sheet);
  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(16, 16, 16, 16);
  auto* title = new QLabel(L10n::t(QStringLiteral("act_pick_game")), sheet);
  title->setObjectName(QStringLiteral("gamePickerTitle"));
  QFont f = title->font();
  f.setPixelSize(16);
  f.setBold(true);
  title->setFont(f);
  title->setStyleSheet(QStringLiteral("color:white;"));
  column->addWidget(title);
  column->addSpacing(12);
  // Six rows outgrow a small window: the tiles scroll under the title.
  auto* scroll = new QScrollArea(sheet);
  scroll->setObjectName(QStringLiteral("gamePickerScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
  auto* tilesHost = new QWidget(scroll);
  tilesHost->setObjectName(QStringLiteral("gamePickerTiles"));
  tilesHost->setStyleSheet(QStringLiteral("#gamePickerTiles{background:#23272A;}"));
  auto* grid = new QGridLayout(tilesHost);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(kPickerGap);
  grid->setVerticalSpacing(kPickerGap);
  auto pick = std::make_shared<std::function<void(const QString&)>>(std::move(onPick));
  const QList<GamePickerTile> tiles = gamePickerTiles();
  for (int i = 0; i < tiles.size(); ++i) {
    const QString game = tiles.at(i).game;
    grid->addWidget(pickerTile(tiles.at(i), [pick, game] { (*pick)(game); }, tilesHost), i / kPickerColumns,
                    i % kPickerColumns);
  }
  const int rows = (static_cast<int>(tiles.size()) + kPickerColumns - 1) / kPickerColumns;
  const int tileHeight = qRound(kPickerTileWidth / 1.05);
  scroll->setWidget(tilesHost);
  scroll->verticalScrollBar()->setAccessibleName(L10n::t(QStringLiteral("act_pick_game")));
  // As tall as the tiles need; the sheet caps it at nine tenths of the window.
  scroll->setMinimumWidth(kPickerColumns * kPickerTileWidth + (kPickerColumns - 1) * kPickerGap +
                          scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll));
  scroll->setMaximumHeight(rows * tileHeight + (rows - 1) * kPickerGap);
  column->addWidget(scroll, 1);
  return sheet;
}

QCoro::Task<std::optional<QString>> showGamePicker(QWidget* context) {
  auto chosen = std::make_shared<std::optional<QString>>();
  auto sheetRef = std::make_shared<QPointer<BottomSheet>>();
  QWidget* content = buildGamePicker([chosen, sheetRef](const QString& game) {
    if (chosen->has_value()) return;
    *chosen = pickedGameKey(game, Clock::instance().nowMs());
    if (*sheetRef) (*sheetRef)->dismiss();
  });
  QCoro::Task<> shown = showBottomSheet(context, content, sheetRef.get());
  co_await shown;
  co_return *chosen;
}

}  // namespace tavrune
