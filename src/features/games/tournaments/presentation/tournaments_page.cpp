#include "features/games/tournaments/presentation/tournaments_page.h"


#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"
#include "core/network/http_client.h"
#include "core/network/read_list.h"
#include "features/games/gamehub/data/hub_get.h"
#include "features/games/gamehub/domain/rated_games.h"
#include "features/games/gamehub/presentation/hub_bar.h"
#include "features/games/tournaments/domain/tournament_view.h"
#include "features/games/tournaments/presentation/bracket_sheet.h"
#include "features/games/tournaments/presentation/create_tournament_dialog.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/full_screen_layer.h"
#include "shared/widgets/lazy_row_list.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/tap_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QUrlQuery>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrune {

TournamentsPage::TournamentsPage(std::shared_ptr<HttpClient> http, QString guildId, bool manage,
                                 std::function<void()> back, QWidget* parent)
    : QWidget(parent), http_(std::move(http)), guildId_(std::move(guildId)), manage_(manage) {
  setObjectName(QStringLiteral("tournaments_page"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, currentTheme().pageBackground);
  setPalette(p);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QWidget* bar = hubAppBar(t(QStringLiteral("tournaments_title")), this, back);
  if (manage_) {
    connect(addHubBarAction(bar, QStringLiteral("tr_create"), QStringLiteral("add"), t(QStringLiteral("tr_create"))),
            &QToolButton::clicked, this, [this] { create(); });
  }
  column->addWidget(bar);
  auto* list = new QWidget(this);
  list_ = new QVBoxLayout(list);
  list_->setContentsMargins(16, 12, 16, 16);
  list_->setSpacing(8);
  scroll_ = paneListScroll(QStringLiteral("tr_scroll"), list, this);
  column->addWidget(scroll_, 1);
  load();
  reloadWhenAGameCloses(this, [this] { load(); });
}

void TournamentsPage::load() {
  auto run = [](QPointer<TournamentsPage> page, std::shared_ptr<HttpClient> http, QString guild,
                int ticket) -> QCoro::Task<> {
    QCoro::Task<std::optional<QJsonObject>> request =
        hubGetObject(std::move(http), QStringLiteral("/tournaments"), QUrlQuery{{QStringLiteral("guildId"), guild}});
    const std::optional<QJsonObject> reply = co_await std::move(request);
    if (!page || !page->loads_.isLatest(ticket)) co_return;
    if (reply) page->tournaments_ = json::objects(reply->value(QStringLiteral("tournaments")));
    page->loading_ = false;
    page->redraw();
  };
  run(QPointer<TournamentsPage>(this), http_, guildId_, loads_.begin());
  redraw();
}

QCoro::Task<> TournamentsPage::create() {
  QPointer<TournamentsPage> self(this);
  QCoro::Task<std::optional<NewTournament>> asking = askNewTournament(QPointer<QWidget>(this));
  const std::optional<NewTournament> made = co_await std::move(asking);
  if (!self || !made || made->name.isEmpty()) co_return;
  std::shared_ptr<HttpClient> http = http_;
  const QJsonObject body{{QStringLiteral("guildId"), guildId_},
                         {QStringLiteral("game"), made->game},
                         {QStringLiteral("name"), made->name},
                         {QStringLiteral("reward"), double(made->reward)}};
  try {
    QCoro::Task<int> posting = dioPostStatus(*http, QStringLiteral("/tournaments/create"), body);
    co_await std::move(posting);
  } catch (const TransportError&) {
    co_return;
  }
  if (self) self->load();
}

QCoro::Task<> TournamentsPage::openBracket(int id) {
  QPointer<TournamentsPage> self(this);
  QCoro::Task<> shown = showBottomSheet(this, new BracketSheet(http_, id, manage_));
  co_await std::move(shown);
  if (self) self->load();
}

void TournamentsPage::redraw() {
  if (!list_) return;
  const ListStateLook look{t(QStringLiteral("tr_create")), QStringLiteral("tr_empty"), QStringLiteral("tr_list_spinner"),
                           28};
  if (showListState(list_, loading_, tournaments_.isEmpty(), look)) return;
  // Built as the view comes near them: a reply may list any number.
  auto* lazy = new LazyRowList(
      int(tournaments_.size()), [this, items = tournaments_](int i, QWidget* block) { return card(items.at(i), block); },
      false, QMargins(), list_->spacing());
  list_->addWidget(lazy);
  list_->addStretch(1);
  if (scroll_) lazy->attach(scroll_);
}

QWidget* TournamentsPage::card(const QJsonObject& item, QWidget* host) {
  const Theme& theme = currentTheme();
  const int id = int(json::toInt(item.value(QStringLiteral("id"))));
  QPointer<TournamentsPage> self(this);
  auto* box = new TapRow([self, id] {
    if (self) self->openBracket(id);
  }, host);
  box->setObjectName(QStringLiteral("tr_card"));
  box->setAutoFillBackground(true);
  QPalette bp = box->palette();
  bp.setColor(QPalette::Window, theme.surface);
  box->setPalette(bp);
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(14, 10, 14, 10);
  line->setSpacing(12);
  auto* trophy = plainLabel(QStringLiteral("🏆"), box);
  QFont big = trophy->font();
  big = scaledHubFont(big, 1.6);
  trophy->setFont(big);
  line->addWidget(trophy);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* name = new ElidedLabel(json::text(item.value(QStringLiteral("name"))), box);
  name->setObjectName(QStringLiteral("tr_card_name"));
  QFont bold = theme.text.titleMedium;
  bold.setBold(true);
  name->setFont(bold);
  texts->addWidget(name);
  const QString status = json::text(item.value(QStringLiteral("status")));
  auto* sub = new ElidedLabel(tournamentCardLine(item, gameDisplayName(json::text(item.value(QStringLiteral("game")))),
                                                 t(tournamentStatusKey(status))),
                              box);
  sub->setObjectName(QStringLiteral("tr_card_line"));
  setTextColor(sub, theme.onSurfaceVariant);
  texts->addWidget(sub);
  line->addLayout(texts, 1);
  return box;
}

}  // namespace tavrune
