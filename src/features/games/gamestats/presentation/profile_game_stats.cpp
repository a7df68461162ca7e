#include "features/games/gamestats/presentation/profile_game_stats.h"

#include "core/app_kernel/l10n.h"
#include "features/games/gamehub/presentation/hub_bar.h"
#include "core/json/json_read.h"
#include "features/games/gamehub/data/hub_get.h"
#include "features/games/gamehub/domain/rated_games.h"
#include "features/games/gamestats/domain/game_stats_lines.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/widgets/pane_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace tavrune {

namespace {

const QColor kStatsRatingGreen(0x3B, 0xA5, 0x5D);

}  // namespace

ProfileGameStats::ProfileGameStats(std::shared_ptr<HttpClient> http, QString username, QWidget* parent)
    : QWidget(parent), username_(std::move(username)) {
  setObjectName(QStringLiteral("profile_game_stats"));
  lines_ = new QVBoxLayout(this);
  lines_->setContentsMargins(0, 4, 0, 4);
  lines_->setSpacing(2);
  setVisible(false);
  auto run = [](QPointer<ProfileGameStats> block, std::shared_ptr<HttpClient> http, QString user) -> QCoro::Task<> {
    QCoro::Task<std::optional<QJsonObject>> request =
        hubGetObject(std::move(http), QStringLiteral("/games/stats"), QUrlQuery{{QStringLiteral("user"), user}});
    const std::optional<QJsonObject> reply = co_await std::move(request);
    if (!block || !reply) co_return;
    block->stats_ = json::objects(reply->value(QStringLiteral("stats")));
    block->redraw();
  };
  run(QPointer<ProfileGameStats>(this), std::move(http), username_);
}

void ProfileGameStats::redraw() {
  clearListRows(lines_);
  setVisible(!stats_.isEmpty());
  if (stats_.isEmpty()) return;
  const Theme& theme = currentTheme();
  auto* heading = plainLabel(t(QStringLiteral("stats_title")), this);
  heading->setObjectName(QStringLiteral("stats_heading"));
  QFont small = heading->font();
  small = scaledHubFont(small, 0.85);
  heading->setFont(small);
  setTextColor(heading, theme.onSurfaceVariant);
  lines_->addWidget(heading, 0, Qt::AlignHCenter);
  for (const QJsonObject& row : stats_) {
    auto* line = new QWidget(this);
    line->setObjectName(QStringLiteral("stats_row"));
    auto* cells = new QHBoxLayout(line);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(8);
    cells->addStretch(1);
    auto* game = plainLabel(gameDisplayName(json::text(row.value(QStringLiteral("game")))), line);
    game->setObjectName(QStringLiteral("stats_game"));
    cells->addWidget(game);
    auto* record = plainLabel(json::text(row.value(QStringLiteral("wins"))) + QLatin1Char('-') +
                                  json::text(row.value(QStringLiteral("losses"))),
                              line);
    record->setObjectName(QStringLiteral("stats_record"));
    cells->addWidget(record);
    auto* rating = plainLabel(json::text(row.value(QStringLiteral("rating"))), line);
    rating->setObjectName(QStringLiteral("stats_rating"));
    QFont bold = rating->font();
    bold.setBold(true);
    rating->setFont(bold);
    setTextColor(rating, kStatsRatingGreen);
    cells->addWidget(rating);
    const QString streak = statsStreakText(row);
    if (!streak.isEmpty()) {
      auto* flame = plainLabel(streak, line);
      flame->setObjectName(QStringLiteral("stats_streak"));
      cells->addWidget(flame);
    }
    cells->addStretch(1);
    lines_->addWidget(line);
  }
  Q_EMIT statsShown();
}

}  // namespace tavrune
