#include "features/activities/presentation/match_games.h"

#include "core/app_kernel/l10n.h"
#include "features/activities/presentation/board_game_entry_panel.h"
#include "features/activities/presentation/game_picker.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/dialogs/dialog_title.h"
#include "shared/theme/button_variant.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/tap_row.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrune {

const QList<MatchGame>& matchGames() {
  static const QList<MatchGame> games = [] {
    QList<MatchGame> out;
    for (const GamePickerTile& tile : gamePickerTiles()) out.append({tile.game, tile.titleKey, tile.icon, tile.colour});
    return out;
  }();
  return games;
}

std::optional<MatchGame> matchGameById(const QString& key) {
  for (const MatchGame& game : matchGames()) {
    if (game.key == key) return game;
  }
  return std::nullopt;
}

QWidget* buildMatchGamePage(const QString& key, VoiceSession& session, const QString& room, const GamePlayer& player) {
  if (matchGameById(key)) {
    if (const std::optional<BoardGameEntry> entry = boardGameEntryFor(key)) return entry->page(session, room, player);
  }
  auto* page = new QLabel(L10n::t(QStringLiteral("gg_unsupported")));
  page->setObjectName(QStringLiteral("match_game_unsupported"));
  page->setAlignment(Qt::AlignCenter);
  page->setAutoFillBackground(true);
  page->setStyleSheet(QStringLiteral("QLabel{background:#1E1F22;color:rgba(255,255,255,150);font-size:15px;}"));
  return page;
}

QWidget* matchGameBadge(const MatchGame& game, int diameter, QWidget* parent) {
  auto* badge = new QLabel(parent);
  badge->setObjectName(QStringLiteral("match_game_badge"));
  badge->setFixedSize(diameter, diameter);
  badge->setAlignment(Qt::AlignCenter);
  QColor patch = game.colour;
  patch.setAlphaF(0.18);
  badge->setStyleSheet(QStringLiteral("QLabel{background:%1;border-radius:%2px;}")
                           .arg(patch.name(QColor::HexArgb))
                           .arg(diameter / 2));
  badge->setPixmap(materialPixmap(game.icon, diameter * 3 / 5, game.colour, badge->devicePixelRatioF()));
  return badge;
}

QCoro::Task<std::optional<MatchGame>> pickMatchGame(QWidget* context, QString titleKey) {
  if (!context) co_return std::nullopt;
  auto* dialog = new QDialog(context->window());
  dialog->setObjectName(QStringLiteral("match_game_dialog"));
  dialog->setFixedWidth(320);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(20, 18, 12, 10);
  column->setSpacing(8);
  addDialogTitle(dialog, column, L10n::t(titleKey));
  // The dialog is narrow; a long title wraps rather than being cut.
  if (auto* title = dialog->findChild<QLabel*>(QStringLiteral("dialog_title"))) title->setWordWrap(true);
  auto* list = new QWidget;
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  auto chosen = std::make_shared<std::optional<MatchGame>>();
  QPointer<QDialog> guard(dialog);
  for (const MatchGame& game : matchGames()) {
    auto* row = new TapRow(
        [guard, chosen, game] {
          *chosen = game;
          if (guard) guard->accept();
        },
        list);
    row->setObjectName(QStringLiteral("match_game_") + game.key);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 6, 4, 6);
    line->setSpacing(12);
    line->addWidget(matchGameBadge(game, 32, row));
    line->addWidget(new QLabel(L10n::t(game.titleKey), row), 1);
    rows->addWidget(row);
  }
  auto* scroll = new QScrollArea(dialog);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(list);
  scroll->setMinimumHeight(320);
  column->addWidget(scroll, 1);
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  auto* cancel = new QPushButton(L10n::t(QStringLiteral("cancel")), dialog);
  cancel->setObjectName(QStringLiteral("match_game_cancel"));
  setButtonVariant(cancel, ButtonVariant::text);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  actions->addWidget(cancel);
  column->addLayout(actions);
  QCoro::Task<int> shown = awaitDialog(dialog);
  const int result = co_await std::move(shown);
  if (result != QDialog::Accepted) co_return std::nullopt;
  co_return *chosen;
}

}  // namespace tavrune
