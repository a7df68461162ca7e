#include "features/admin/guildwar/presentation/pages/guild_war_page.h"

#include "core/app_kernel/l10n.h"
#include "core/error/exceptions.h"
#include "core/network/http_client.h"
#include "core/network/read_list.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/views/load_failed_view.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace tavrune {

GuildWarPage::GuildWarPage(std::shared_ptr<HttpClient> http, std::optional<QString> rep, std::optional<QString> name,
                           QWidget* parent)
    : QWidget(parent), http_(std::move(http)), rep_(std::move(rep)), name_(std::move(name)) {
  setObjectName(QStringLiteral("guild_war_page"));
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
    scope->setAutoExclusive(true);
    setButtonVariant(scope, week == weekly_ ? ButtonVariant::filled : ButtonVariant::outlined);
    connect(scope, &QPushButton::clicked, this, [this, week] { setWeekly(week); });
    scopes->addWidget(scope);
  }
  scopes->addStretch(1);
  column->addLayout(scopes);
  if (rep_) {
    representButton_ = new QPushButton(guildWarRepresentLabel(t(QStringLiteral("gw_represent")), name_), this);
    representButton_->setObjectName(QStringLiteral("gw_represent"));
    representButton_->setIcon(materialIcon(QStringLiteral("shield"), currentTheme().onBrand, 18));
    setButtonVariant(representButton_, ButtonVariant::filled);
    connect(representButton_, &QPushButton::clicked, this, &GuildWarPage::represent);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(16, 0, 16, 8);
    line->addWidget(representButton_, 1);
    column->addLayout(line);
  }
  auto* list = new QWidget(this);
  rows_ = new QVBoxLayout(list);
  rows_->setContentsMargins(16, 0, 16, 16);
  rows_->setSpacing(6);
  column->addWidget(paneListScroll(QStringLiteral("gw_scroll"), list, this), 1);
  load();
}

void GuildWarPage::setWeekly(bool weekly) {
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
  auto run = [](QPointer<GuildWarPage> page, std::shared_ptr<HttpClient> http, bool weekly) -> QCoro::Task<> {
    std::optional<GuildWarBoard> board;
    bool failed = false;
    try {
      QCoro::Task<HttpResponse> request =
          getOrThrowNetwork(*http, QStringLiteral("/guildwar"),
                            QUrlQuery{{QStringLiteral("scope"), weekly ? QStringLiteral("week") : QStringLiteral("all")}});
      const HttpResponse reply = co_await request;
      // A refusal is a failed load, not an empty board.
      failed = reply.status < 200 || reply.status >= 300;
      if (!failed) board = readGuildWarBoard(reply.body);
    } catch (const NetworkException&) {
      // Keeps the board it has; the spinner ends below.
    }
    if (!page) co_return;
    // A scope changed meanwhile loads again; only its own reply counts.
    if (weekly != page->weekly_) co_return;
    if (board) page->board_ = *board;
    page->failed_ = failed;
    page->loading_ = false;
    page->redraw();
  };
  run(QPointer<GuildWarPage>(this), http_, weekly_);
}

void GuildWarPage::represent() {
  if (!rep_) return;
  auto run = [](QPointer<GuildWarPage> page, std::shared_ptr<HttpClient> http, QString rep) -> QCoro::Task<> {
    int status = 0;
    try {
      QCoro::Task<int> request = dioPostStatus(*http, QStringLiteral("/guildwar/represent"),
                                               QJsonObject{{QStringLiteral("guildId"), rep}});
      status = co_await request;
    } catch (const TransportError&) {
    }
    if (!page) co_return;
    // Only an accepted choice is one: a refusal must not read as done.
    if (status < 200 || status >= 300) {
      showSnack(page, t(QStringLiteral("gw_represent_failed")));
      co_return;
    }
    showSnack(page, t(QStringLiteral("gw_now_representing")));
    page->load();
  };
  run(QPointer<GuildWarPage>(this), http_, *rep_);
}

QWidget* GuildWarPage::row(const QJsonObject& entry, QWidget* host) {
  const Theme& theme = currentTheme();
  auto* box = new QWidget(host);
  box->setObjectName(QStringLiteral("gw_row"));
  const bool mine = entry.value(QStringLiteral("mine")).toBool();
  box->setAutoFillBackground(true);
  QPalette rp = box->palette();
  QColor fill = kBrand();
  fill.setAlphaF(0.18);
  rp.setColor(QPalette::Window, mine ? fill : theme.surface);
  box->setPalette(rp);
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(10, 6, 12, 6);
  line->setSpacing(10);
  auto* mark = plainLabel(guildWarPlaceMark(entry), box);
  mark->setObjectName(QStringLiteral("gw_row_mark"));
  mark->setMinimumWidth(28);
  mark->setAlignment(Qt::AlignCenter);
  line->addWidget(mark);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  auto* title = new ElidedLabel(entry.value(QStringLiteral("name")).toVariant().toString(), box);
  title->setObjectName(QStringLiteral("gw_row_title"));
  QFont f = title->font();
  f.setWeight(mine ? QFont::Bold : QFont::DemiBold);
  title->setFont(f);
  texts->addWidget(title);
  auto* wins = plainLabel(QString::number(entry.value(QStringLiteral("wins")).toInteger()) + QLatin1Char(' ') +
                              t(QStringLiteral("gw_wins")),
                          box);
  wins->setObjectName(QStringLiteral("gw_row_wins"));
  setTextColor(wins, theme.onSurfaceVariant);
  texts->addWidget(wins);
  line->addLayout(texts, 1);
  auto* points = plainLabel(QString::number(entry.value(QStringLiteral("points")).toInteger()), box);
  points->setObjectName(QStringLiteral("gw_row_score"));
  QFont pf = points->font();
  pf.setPointSize(pf.pointSize() + 5);
  pf.setBold(true);
  points->setFont(pf);
  setTextColor(points, QColor::fromRgba(brand::kGold));
  line->addWidget(points);
  return box;
}

void GuildWarPage::redraw() {
  if (representButton_) representButton_->setVisible(*rep_ != board_.myGuild);
  if (!rows_) return;
  clearListRows(rows_);
  QWidget* host = rows_->parentWidget();
  if (loading_ && board_.rows.isEmpty()) {
    auto* spinner = new Spinner(28, host);
    spinner->setObjectName(QStringLiteral("gw_spinner"));
    rows_->addWidget(spinner, 0, Qt::AlignHCenter);
  } else if (failed_) {
    QWidget* failed = loadFailedView([this] { load(); }, host, QStringLiteral("error_short"));
    failed->setObjectName(QStringLiteral("gw_failed"));
    rows_->addWidget(failed);
  } else if (board_.rows.isEmpty()) {
    auto* empty = plainLabel(t(QStringLiteral("gw_empty")), host);
    empty->setObjectName(QStringLiteral("gw_empty"));
    empty->setAlignment(Qt::AlignCenter);
    rows_->addWidget(empty);
  }
  for (const QJsonObject& entry : board_.rows) rows_->addWidget(row(entry, host));
  rows_->addStretch(1);
}

}  // namespace tavrune
