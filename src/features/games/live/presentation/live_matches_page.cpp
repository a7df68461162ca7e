#include "features/games/live/presentation/live_matches_page.h"

#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"
#include "features/games/gamehub/data/hub_get.h"
#include "features/games/gamehub/presentation/hub_bar.h"
#include "features/games/gamehub/presentation/watch_match_room.h"
#include "features/games/live/domain/live_match_line.h"
#include "features/games/matchmaking/presentation/mm_game_catalog.h"
#include "features/games/matchmaking/presentation/mm_game_picker.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/full_screen_layer.h"
#include "shared/widgets/lazy_row_list.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrune {

LiveMatchesPage::LiveMatchesPage(std::shared_ptr<HttpClient> http, std::function<void()> back, QWidget* parent)
    : QWidget(parent), http_(std::move(http)) {
  setObjectName(QStringLiteral("live_matches_page"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, currentTheme().pageBackground);
  setPalette(p);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QWidget* bar = hubAppBar(t(QStringLiteral("live_title")), this, back);
  connect(addHubBarAction(bar, QStringLiteral("live_refresh"), QStringLiteral("refresh"), t(QStringLiteral("refresh"))),
          &QToolButton::clicked, this, &LiveMatchesPage::load);
  // A pointer cannot pull the list down: F5 refreshes as well.
  auto* refreshKey = new QShortcut(QKeySequence::Refresh, this, [this] { load(); });
  refreshKey->setContext(Qt::WidgetWithChildrenShortcut);
  column->addWidget(bar);
  auto* list = new QWidget(this);
  rows_ = new QVBoxLayout(list);
  rows_->setContentsMargins(16, 12, 16, 16);
  rows_->setSpacing(8);
  scroll_ = paneListScroll(QStringLiteral("live_scroll"), list, this);
  column->addWidget(scroll_, 1);
  load();
  reloadWhenAGameCloses(this, [this] { load(); });
}

void LiveMatchesPage::load() {
  loading_ = true;
  redraw();
  // Loads may overlap (a refresh while one runs): each reply is drawn as it
  // comes, so whichever comes last stays.
  auto run = [](QPointer<LiveMatchesPage> page, std::shared_ptr<HttpClient> http) -> QCoro::Task<> {
    QCoro::Task<std::optional<QJsonObject>> request = hubGetObject(http, QStringLiteral("/matchmaking/live"));
    const std::optional<QJsonObject> reply = co_await std::move(request);
    if (!page) co_return;
    if (reply) page->matches_ = liveMatchesOf(reply);
    page->loading_ = false;
    page->redraw();
  };
  run(QPointer<LiveMatchesPage>(this), http_);
}

void LiveMatchesPage::redraw() {
  if (!rows_) return;
  clearListRows(rows_);
  QWidget* host = rows_->parentWidget();
  const Theme& theme = currentTheme();
  if (loading_) {
    auto* spinner = new Spinner(28, host);
    spinner->setObjectName(QStringLiteral("live_spinner"));
    rows_->addStretch(1);
    rows_->addWidget(spinner, 0, Qt::AlignHCenter);
  } else if (matches_.isEmpty()) {
    rows_->addStretch(1);
    QLabel* icon = materialIconLabel(QStringLiteral("live_tv"), 48, theme.onSurfaceVariant, host);
    rows_->addWidget(icon, 0, Qt::AlignHCenter);
    auto* empty = plainLabel(t(QStringLiteral("live_empty")), host);
    empty->setObjectName(QStringLiteral("live_empty"));
    empty->setAlignment(Qt::AlignCenter);
    setTextColor(empty, theme.onSurfaceVariant);
    rows_->addWidget(empty);
  } else {
    // Built as the view comes near them: a reply may list any number.
    auto* lazy = new LazyRowList(
        int(matches_.size()), [this, matches = matches_](int i, QWidget* block) { return row(matches.at(i), block); },
        false, QMargins(), 8);
    rows_->addWidget(lazy);
    if (scroll_) lazy->attach(scroll_);
  }
  rows_->addStretch(1);
}

QWidget* LiveMatchesPage::row(const QJsonObject& match, QWidget* host) {
  const Theme& theme = currentTheme();
  const QString key = json::text(match.value(QStringLiteral("game")));
  const MmGame* game = mmGameById(key);
  auto* box = new QWidget(host);
  box->setObjectName(QStringLiteral("live_row"));
  box->setAutoFillBackground(true);
  QPalette bp = box->palette();
  bp.setColor(QPalette::Window, theme.surface);
  box->setPalette(bp);
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(12, 8, 12, 8);
  line->setSpacing(12);
  const MmGame generic{QString(), QString(), QStringLiteral("sports_esports"), kBrand()};
  line->addWidget(mmGameBadge(game ? *game : generic, 40, box));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new ElidedLabel(livePlayerLine(livePlayers(match)), box);
  title->setObjectName(QStringLiteral("live_row_title"));
  title->setFont(theme.text.titleMedium);
  texts->addWidget(title);
  auto* sub = new QHBoxLayout;
  sub->setSpacing(6);
  auto* dot = new QLabel(box);
  dot->setFixedSize(8, 8);
  dot->setStyleSheet(QStringLiteral("background:%1;border-radius:4px;").arg(QColor::fromRgba(brand::kDanger).name()));
  sub->addWidget(dot);
  auto* state = plainLabel(t(QStringLiteral("live_now")) + QStringLiteral(" · ") + (game ? t(game->titleKey) : key), box);
  state->setObjectName(QStringLiteral("live_row_game"));
  setTextColor(state, theme.onSurfaceVariant);
  sub->addWidget(state, 1);
  texts->addLayout(sub);
  line->addLayout(texts, 1);
  auto* watchButton = new QPushButton(materialIcon(QStringLiteral("visibility"), theme.onBrand, 18),
                                      t(QStringLiteral("live_watch")), box);
  watchButton->setObjectName(QStringLiteral("live_watch"));
  setButtonVariant(watchButton, ButtonVariant::filled);
  connect(watchButton, &QPushButton::clicked, this, [this, match] { watch(match); });
  line->addWidget(watchButton);
  return box;
}

void LiveMatchesPage::watch(const QJsonObject& match) {
  watchMatchRoom(this, json::text(match.value(QStringLiteral("game"))), json::text(match.value(QStringLiteral("room"))));
}

}  // namespace tavrune
