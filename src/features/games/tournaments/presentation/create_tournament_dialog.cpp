#include "features/games/tournaments/presentation/create_tournament_dialog.h"

#include "core/app_kernel/l10n.h"
#include "features/games/gamehub/presentation/hub_bar.h"
#include "features/games/gamehub/domain/rated_games.h"
#include "features/games/tournaments/domain/tournament_view.h"
#include "shared/dialogs/await_dialog.h"
#include "shared/theme/button_variant.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrune {

QCoro::Task<std::optional<NewTournament>> askNewTournament(QPointer<QWidget> context) {
  if (!context) co_return std::nullopt;
  auto* dialog = new QDialog(context->window());
  dialog->setObjectName(QStringLiteral("tr_create_dialog"));
  dialog->setWindowTitle(t(QStringLiteral("tr_create")));
  dialog->setMinimumWidth(340);
  auto* column = new QVBoxLayout(dialog);
  auto* title = new QLabel(t(QStringLiteral("tr_create")), dialog);
  QFont bold = title->font();
  bold.setBold(true);
  bold = scaledHubFont(bold, 1.2);
  title->setFont(bold);
  column->addWidget(title);
  auto* name = new QLineEdit(dialog);
  name->setObjectName(QStringLiteral("tr_name"));
  name->setPlaceholderText(t(QStringLiteral("tr_name")));
  column->addWidget(name);
  auto* game = new QComboBox(dialog);
  game->setObjectName(QStringLiteral("tr_game"));
  for (const RatedGame& rated : ratedGames()) game->addItem(gameDisplayName(rated.key), rated.key);
  column->addWidget(game);
  auto* rewardCaption = new QLabel(t(QStringLiteral("tr_reward")), dialog);
  column->addWidget(rewardCaption);
  auto* reward = new QLineEdit(QStringLiteral("0"), dialog);
  reward->setObjectName(QStringLiteral("tr_reward"));
  // The caption above names the field for a reader.
  rewardCaption->setBuddy(reward);
  reward->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  column->addWidget(reward);
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  auto* cancel = new QPushButton(t(QStringLiteral("cancel")), dialog);
  cancel->setObjectName(QStringLiteral("tr_create_cancel"));
  setButtonVariant(cancel, ButtonVariant::text);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  actions->addWidget(cancel);
  auto* create = new QPushButton(t(QStringLiteral("tr_create")), dialog);
  create->setObjectName(QStringLiteral("tr_create_confirm"));
  setButtonVariant(create, ButtonVariant::filled);
  QObject::connect(create, &QPushButton::clicked, dialog, &QDialog::accept);
  actions->addWidget(create);
  column->addLayout(actions);
  // Read before the dialog is deleted.
  auto held = std::make_shared<NewTournament>();
  QObject::connect(dialog, &QDialog::accepted, dialog, [held, name, game, reward] {
    held->name = name->text().trimmed();
    held->game = game->currentData().toString();
    held->reward = tournamentReward(reward->text());
  });
  QCoro::Task<int> shown = awaitDialog(dialog);
  const int result = co_await std::move(shown);
  if (result != QDialog::Accepted) co_return std::nullopt;
  co_return *held;
}

}  // namespace tavrune
