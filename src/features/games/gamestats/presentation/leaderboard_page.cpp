#include "features/games/gamestats/presentation/leaderboard_page.h"


#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"
#include "features/games/gamehub/data/hub_get.h"
#include "features/games/gamehub/domain/rated_games.h"
#include "features/games/gamehub/presentation/hub_bar.h"
#include "features/games/gamestats/domain/game_stats_lines.h"
#include "shared/a11y/accessible_control.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/full_screen_layer.h"
#include "shared/widgets/lazy_row_list.h"
#include "shared/widgets/pane_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace tavrune {

namespace {

const QColor kLeaderboardRatingGreen(0x3B, 0xA5, 0x5D);

}  // namespace

LeaderboardPage::LeaderboardPage(std::shared_ptr<HttpClient> http, std::function<void()> back, QWidget* parent)
    : QWidget(parent), http_(std::move(http)), game_(ratedGames().first().key) {
  setObjectName(QStringLiteral("leaderboard_page"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, currentTheme().pageBackground);
  setPalette(p);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(hubAppBar(t(QStringLiteral("leaderboard_title")), this, back));
  auto* strip = new QScrollArea(this);
  strip->setObjectName(QStringLiteral("lb_chips_scroll"));
  strip->setFrameShape(QFrame::NoFrame);
  strip->setWidgetResizable(true);
  strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  strip->setFixedHeight(52);
  chips_ = new QWidget(strip);
  auto* chipRow = new QHBoxLayout(chips_);
  chipRow->setContentsMargins(12, 8, 12, 8);
  chipRow->setSpacing(8);
  for (const RatedGame& game : ratedGames()) {
    auto* chip = new QPushButton(gameDisplayName(game.key), chips_);
    chip->setObjectName(QStringLiteral("lb_chip_") + game.key);
    chip->setProperty("gameKey", game.key);
    const QString key = game.key;
    connect(chip, &QPushButton::clicked, this, [this, key] { choose(key); });
    chipRow->addWidget(chip);
  }
  chipRow->addStretch(1);
  strip->setWidget(chips_);
  column->addWidget(strip);
  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  column->addWidget(rule);
  auto* list = new QWidget(this);
  list_ = new QVBoxLayout(list);
  list_->setContentsMargins(16, 8, 16, 16);
  list_->setSpacing(4);
  scroll_ = paneListScroll(QStringLiteral("lb_scroll"), list, this);
  column->addWidget(scroll_, 1);
  load();
  reloadWhenAGameCloses(this, [this] { load(); });
}

void LeaderboardPage::choose(const QString& key) {
  game_ = key;
  load();
}

void LeaderboardPage::load() {
  loading_ = true;
  redraw();
  auto run = [](QPointer<LeaderboardPage> page, std::shared_ptr<HttpClient> http, QString game,
                int ticket) -> QCoro::Task<> {
    QCoro::Task<std::optional<QJsonObject>> request =
        hubGetObject(std::move(http), QStringLiteral("/games/leaderboard"), QUrlQuery{{QStringLiteral("game"), game}});
    const std::optional<QJsonObject> reply = co_await std::move(request);
    if (!page || !page->loads_.isLatest(ticket)) co_return;
    if (reply) page->rows_ = json::objects(reply->value(QStringLiteral("rows")));
    page->loading_ = false;
    page->redraw();
  };
  run(QPointer<LeaderboardPage>(this), http_, game_, loads_.begin());
}

void LeaderboardPage::redraw() {
  if (chips_) {
    for (auto* chip : chips_->findChildren<QPushButton*>()) {
      const bool current = chip->property("gameKey").toString() == game_;
      setButtonVariant(chip, current ? ButtonVariant::filled : ButtonVariant::outlined);
      // The filled chip is the game shown: the reader hears which it is.
      setAccessibleSelected(chip, current);
    }
  }
  if (!list_) return;
  const ListStateLook look{t(QStringLiteral("lb_empty")), QStringLiteral("lb_empty"), QStringLiteral("lb_spinner"), 28};
  if (showListState(list_, loading_, rows_.isEmpty(), look)) return;
  // A ranking may hold any number of rows: they are built as the view comes
  // near them, from a copy of this reply's rows (a later load replaces them).
  auto* rows = new LazyRowList(
      int(rows_.size()), [entries = rows_](int i, QWidget* block) { return row(entries.at(i), i + 1, block); }, false,
      QMargins(), 4);
  rows->setObjectName(QStringLiteral("lb_rows"));
  list_->addWidget(rows);
  list_->addStretch(1);
  if (scroll_) rows->attach(scroll_);
}

QWidget* LeaderboardPage::row(const QJsonObject& entry, int place, QWidget* host) {
  const Theme& theme = currentTheme();
  auto* box = new QWidget(host);
  box->setObjectName(QStringLiteral("lb_row"));
  box->setAutoFillBackground(true);
  QPalette bp = box->palette();
  bp.setColor(QPalette::Window, place <= 3 ? theme.surfaceHighest : theme.surface);
  box->setPalette(bp);
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(12, 8, 12, 8);
  line->setSpacing(12);
  auto* mark = plainLabel(leaderboardPlaceMark(place), box);
  mark->setObjectName(QStringLiteral("lb_place"));
  mark->setMinimumWidth(28);
  mark->setAlignment(Qt::AlignCenter);
  line->addWidget(mark);
  auto* name = new ElidedLabel(json::text(entry.value(QStringLiteral("username"))), box);
  name->setObjectName(QStringLiteral("lb_name"));
  line->addWidget(name, 1);
  auto* played = plainLabel(json::text(entry.value(QStringLiteral("wins"))) + QLatin1Char('/') +
                                json::text(entry.value(QStringLiteral("played"))),
                            box);
  played->setObjectName(QStringLiteral("lb_played"));
  QFont small = played->font();
  small = scaledHubFont(small, 0.85);
  played->setFont(small);
  setTextColor(played, theme.onSurfaceVariant);
  line->addWidget(played);
  auto* rating = plainLabel(json::text(entry.value(QStringLiteral("rating"))), box);
  rating->setObjectName(QStringLiteral("lb_rating"));
  // The columns say nothing on their own: the row reads as a sentence.
  setAccessibleRole(box, QAccessible::ListItem);
  box->setAccessibleName(t(QStringLiteral("a11y_lb_row"))
                             .replace(QStringLiteral("{place}"), QString::number(place))
                             .replace(QStringLiteral("{name}"), name->text()));
  box->setAccessibleDescription(t(QStringLiteral("a11y_lb_score"))
                                    .replace(QStringLiteral("{wins}"), json::text(entry.value(QStringLiteral("wins"))))
                                    .replace(QStringLiteral("{played}"), json::text(entry.value(QStringLiteral("played"))))
                                    .replace(QStringLiteral("{rating}"), json::text(entry.value(QStringLiteral("rating")))));
  rating->setStyleSheet(QStringLiteral("QLabel{background:%1;color:white;border-radius:9px;padding:1px 8px;font-weight:bold;}")
                            .arg(kLeaderboardRatingGreen.name()));
  line->addWidget(rating);
  return box;
}

}  // namespace tavrune
