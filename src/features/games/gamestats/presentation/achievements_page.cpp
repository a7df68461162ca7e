#include "features/games/gamestats/presentation/achievements_page.h"


#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"
#include "features/games/gamehub/data/hub_get.h"
#include "features/games/gamehub/presentation/hub_bar.h"
#include "features/games/gamestats/domain/game_stats_lines.h"
#include "shared/theme/brand.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/widgets/lazy_row_list.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrune {

namespace {

const QColor kEarnedGreen(0x3B, 0xA5, 0x5D);
constexpr int kFillSteps = 1000;

}  // namespace

AchievementsPage::AchievementsPage(std::shared_ptr<HttpClient> http, std::function<void()> back, QWidget* parent)
    : QWidget(parent), http_(std::move(http)) {
  setObjectName(QStringLiteral("achievements_page"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, currentTheme().pageBackground);
  setPalette(p);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  bar_ = hubAppBar(t(QStringLiteral("achievements_title")), this, back);
  column->addWidget(bar_);
  auto* list = new QWidget(this);
  list_ = new QVBoxLayout(list);
  list_->setContentsMargins(16, 12, 16, 16);
  list_->setSpacing(8);
  scroll_ = paneListScroll(QStringLiteral("ach_scroll"), list, this);
  column->addWidget(scroll_, 1);
  load();
}

void AchievementsPage::load() {
  loading_ = true;
  redraw();
  auto run = [](QPointer<AchievementsPage> page, std::shared_ptr<HttpClient> http) -> QCoro::Task<> {
    QCoro::Task<std::optional<QJsonObject>> request = hubGetObject(std::move(http), QStringLiteral("/achievements"));
    const std::optional<QJsonObject> reply = co_await std::move(request);
    if (!page) co_return;
    if (reply) page->achievements_ = json::objects(reply->value(QStringLiteral("achievements")));
    page->loading_ = false;
    page->redraw();
  };
  run(QPointer<AchievementsPage>(this), http_);
}

void AchievementsPage::redraw() {
  if (bar_) setHubBarTitle(bar_, achievementsTitle(t(QStringLiteral("achievements_title")), achievements_));
  if (!list_) return;
  const ListStateLook look{{}, {}, QStringLiteral("ach_spinner"), 28};
  if (showListState(list_, loading_, achievements_.isEmpty(), look)) return;
  // Built as the view comes near them: a reply may list any number.
  auto* rows = new LazyRowList(
      int(achievements_.size()),
      [this, entries = achievements_](int i, QWidget* block) { return card(entries.at(i), block); }, false, QMargins(), 8);
  list_->addWidget(rows);
  list_->addStretch(1);
  if (scroll_) rows->attach(scroll_);
}

QWidget* AchievementsPage::card(const QJsonObject& achievement, QWidget* host) {
  const Theme& theme = currentTheme();
  const bool earned = json::isTrue(achievement.value(QStringLiteral("earned")));
  auto* box = new QFrame(host);
  box->setObjectName(QStringLiteral("ach_card"));
  QColor tint = kEarnedGreen;
  tint.setAlphaF(0.12);
  box->setStyleSheet(earned ? QStringLiteral("QFrame#ach_card{background:%1;border:1px solid %2;border-radius:10px;}")
                                  .arg(tint.name(QColor::HexArgb), kEarnedGreen.name())
                            : QStringLiteral("QFrame#ach_card{background:%1;border-radius:10px;}")
                                  .arg(theme.surface.name(QColor::HexArgb)));
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(12, 10, 12, 10);
  line->setSpacing(12);
  auto* icon = plainLabel(json::textOr(achievement.value(QStringLiteral("icon")), QStringLiteral("🏆")), box);
  icon->setObjectName(QStringLiteral("ach_icon"));
  QFont big = icon->font();
  big = scaledHubFont(big, 2.0);
  icon->setFont(big);
  // One width for every icon, however wide its glyph: the titles line up.
  icon->setFixedWidth(QFontMetrics(big).height() + 4);
  icon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  if (!earned) {
    auto* faded = new QGraphicsOpacityEffect(icon);
    faded->setOpacity(0.35);
    icon->setGraphicsEffect(faded);
  }
  line->addWidget(icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(6);
  auto* title = plainLabel(t(json::text(achievement.value(QStringLiteral("title")))), box);
  title->setObjectName(QStringLiteral("ach_title"));
  title->setFont(theme.text.titleMedium);
  setTextColor(title, earned ? theme.onSurface : theme.onSurfaceVariant);
  titleRow->addWidget(title);
  const QJsonValue coins = achievement.value(QStringLiteral("rewardCoins"));
  if (json::present(coins) && coins.toDouble() > 0) {
    auto* reward = plainLabel(QLatin1Char('+') + json::text(coins) + QStringLiteral(" 🪙"), box);
    reward->setObjectName(QStringLiteral("ach_reward"));
    setTextColor(reward, QColor::fromRgba(brand::kGold));
    titleRow->addWidget(reward);
  }
  titleRow->addStretch(1);
  texts->addLayout(titleRow);
  auto* description = plainLabel(t(json::text(achievement.value(QStringLiteral("description")))), box);
  description->setObjectName(QStringLiteral("ach_description"));
  description->setWordWrap(true);
  QFont small = description->font();
  small = scaledHubFont(small, 0.9);
  description->setFont(small);
  QPalette dim = description->palette();
  dim.setColor(QPalette::WindowText, theme.onSurfaceVariant);
  description->setPalette(dim);
  texts->addWidget(description);
  if (!earned) {
    auto* bar = new QProgressBar(box);
    bar->setObjectName(QStringLiteral("ach_progress"));
    bar->setRange(0, kFillSteps);
    bar->setValue(int(achievementFill(achievement) * kFillSteps));
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    texts->addWidget(bar);
    auto* count = plainLabel(QString::number(achievementProgress(achievement)) + QStringLiteral(" / ") +
                                 QString::number(achievementThreshold(achievement)),
                             box);
    count->setObjectName(QStringLiteral("ach_count"));
    count->setFont(small);
    count->setPalette(dim);
    texts->addWidget(count);
  }
  line->addLayout(texts, 1);
  if (earned) line->addWidget(materialIconLabel(QStringLiteral("check_circle"), 24, kEarnedGreen, box), 0, Qt::AlignVCenter);
  return box;
}

}  // namespace tavrune
