/*
 * Shows the leaderboard with two scope buttons above a scrolling list. Choosing another scope or
 * calling load() sends a request, and the list is redrawn once when loading starts and again when
 * the reply is handled. The request runs as a detached coroutine, so its continuation first checks
 * that the page still exists and still shows the scope that was asked for. Everything visible in
 * the list is rebuilt from board_ and loading_, never patched in place.
 */
#include "features/guildwar/presentation/pages/guild_war_page.h"

#include "core/app_kernel/l10n.h"
#include "core/network/http_client.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/theme.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/spinner.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace tavrune {

GuildWarPage::GuildWarPage(std::shared_ptr<HttpClient> http, QWidget* parent) : QWidget(parent), http_(std::move(http)) {
  setObjectName(QStringLiteral("guild_war_page"));
  // The palette colour set below is painted only because the widget fills its own background.
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, currentTheme().pageBackground);
  setPalette(p);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(pushedPageBar(t(QStringLiteral("gw_title")), this, [this] { Q_EMIT backRequested(); }));
  auto* scopes = new QHBoxLayout;
  scopes->setContentsMargins(16, 8, 16, 8);
  for (const bool week : {false, true}) {
    auto* scope = new QPushButton(t(week ? QStringLiteral("gw_week") : QStringLiteral("gw_alltime")), this);
    scope->setObjectName(week ? QStringLiteral("gw_scope_week") : QStringLiteral("gw_scope_all"));
    scope->setCheckable(true);
    scope->setChecked(week == weekly_);
    // Exclusive among the buttons of the same parent, so one scope stays checked and clicking it
    // again cannot uncheck it.
    scope->setAutoExclusive(true);
    setButtonVariant(scope, week == weekly_ ? ButtonVariant::filled : ButtonVariant::outlined);
    connect(scope, &QPushButton::clicked, this, [this, week] { setWeekly(week); });
    scopes->addWidget(scope);
  }
  scopes->addStretch(1);
  column->addLayout(scopes);
  auto* list = new QWidget(this);
  rows_ = new QVBoxLayout(list);
  rows_->setContentsMargins(16, 0, 16, 16);
  rows_->setSpacing(6);
  column->addWidget(paneListScroll(QStringLiteral("gw_scroll"), list, this), 1);
  // Comes last because load() redraws at once and needs rows_ to exist.
  load();
}

void GuildWarPage::setWeekly(bool weekly) {
  // A click on the active scope arrives here too and must not send another request.
  if (weekly == weekly_) return;
  weekly_ = weekly;
  // The chosen scope is the filled one.
  for (auto* scope : findChildren<QPushButton*>()) {
    const QString name = scope->objectName();
    if (name == QLatin1String("gw_scope_week")) setButtonVariant(scope, weekly_ ? ButtonVariant::filled : ButtonVariant::outlined);
    if (name == QLatin1String("gw_scope_all")) setButtonVariant(scope, weekly_ ? ButtonVariant::outlined : ButtonVariant::filled);
  }
  load();
}

void GuildWarPage::load() {
  loading_ = true;
  redraw();
  // The lambda captures nothing: its closure is gone before the reply arrives, while parameters
  // are kept in the coroutine's own frame. The shared pointer also keeps the client alive until
  // then.
  auto run = [](QPointer<GuildWarPage> page, std::shared_ptr<HttpClient> http, bool weekly) -> QCoro::Task<> {
    std::optional<GuildWarBoard> board;
    try {
      QCoro::Task<HttpResponse> request =
          http->get(QStringLiteral("/guildwar"),
                    QUrlQuery{{QStringLiteral("scope"), weekly ? QStringLiteral("week") : QStringLiteral("all")}});
      const HttpResponse reply = co_await request;
      board = readGuildWarBoard(reply.body);
    } catch (const TransportError&) {
      // Keeps the board it has; the spinner ends below.
    }
    // The page may have been deleted during the wait, in which case the QPointer is null.
    if (!page) co_return;
    // A scope changed meanwhile loads again; only its own reply counts.
    if (weekly != page->weekly_) co_return;
    if (board) page->board_ = *board;
    page->loading_ = false;
    page->redraw();
  };
  // Nobody awaits the task; it runs to its first suspension here and finishes on its own.
  run(QPointer<GuildWarPage>(this), http_, weekly_);
}

void GuildWarPage::redraw() {
  if (!rows_) return;
  // takeAt hands the item over to the caller, so both widget and item are deleted here. The
  // closing stretch has no widget, and deleting null does nothing.
  while (QLayoutItem* item = rows_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  QWidget* host = rows_->parentWidget();
  // The spinner stands in only for an empty board; a reload with rows leaves them visible.
  if (loading_ && board_.rows.isEmpty()) {
    auto* spinner = new Spinner(28, host);
    spinner->setObjectName(QStringLiteral("gw_spinner"));
    rows_->addWidget(spinner, 0, Qt::AlignHCenter);
  } else if (board_.rows.isEmpty()) {
    auto* empty = plainLabel(t(QStringLiteral("gw_empty")), host);
    empty->setObjectName(QStringLiteral("gw_empty"));
    empty->setAlignment(Qt::AlignCenter);
    rows_->addWidget(empty);
  }
  const bool rtl = QApplication::layoutDirection() == Qt::RightToLeft;
  for (const QJsonObject& entry : board_.rows) {
    auto* row = new QWidget(host);
    row->setObjectName(QStringLiteral("gw_row"));
    const bool mine = entry.value(QStringLiteral("mine")).toBool();
    row->setAutoFillBackground(mine);
    if (mine) {
      QPalette rp = row->palette();
      rp.setColor(QPalette::Window, currentTheme().selection);
      row->setPalette(rp);
    }
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(8, 6, 8, 6);
    auto* title = plainLabel(guildWarRowTitle(entry), row);
    title->setObjectName(QStringLiteral("gw_row_title"));
    QFont f = title->font();
    f.setBold(mine);
    title->setFont(f);
    // AlignAbsolute stops Qt from mirroring the side by the text's own direction, so all titles
    // line up on the side the application's layout direction gives.
    title->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft));
    line->addWidget(title, 1);
    auto* score = plainLabel(guildWarRowLine(entry), row);
    score->setObjectName(QStringLiteral("gw_row_score"));
    line->addWidget(score);
    rows_->addWidget(row);
  }
  // Takes the spare height, so a short board stays at the top.
  rows_->addStretch(1);
}

}  // namespace tavrune
