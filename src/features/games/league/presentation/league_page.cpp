#include "features/games/league/presentation/league_page.h"

#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"
#include "features/games/gamehub/data/hub_get.h"
#include "features/games/gamehub/presentation/hub_bar.h"
#include "features/games/league/domain/league_view.h"
#include "shared/theme/brand.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/full_screen_layer.h"
#include "shared/widgets/lazy_row_list.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/spinner.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

const QColor kLeagueGreen(0x3B, 0xA5, 0x5D);
const QColor kLeagueRed(0xED, 0x42, 0x45);

QColor withAlpha(QColor colour, double alpha) {
  colour.setAlphaF(alpha);
  return colour;
}

QLabel* dimmedLeagueText(const QString& text, const char* name, QWidget* parent) {
  auto* label = plainLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  setTextColor(label, currentTheme().onSurfaceVariant);
  return label;
}

}  // namespace

LeaguePage::LeaguePage(std::shared_ptr<HttpClient> http, std::function<void()> back, QWidget* parent)
    : QWidget(parent), http_(std::move(http)) {
  setObjectName(QStringLiteral("league_page"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, currentTheme().pageBackground);
  setPalette(p);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QWidget* bar = hubAppBar(t(QStringLiteral("lg_title")), this, back);
  connect(addHubBarAction(bar, QStringLiteral("lg_refresh"), QStringLiteral("refresh"), t(QStringLiteral("refresh"))),
          &QToolButton::clicked, this, &LeaguePage::load);
  auto* refreshKey = new QShortcut(QKeySequence::Refresh, this, [this] { load(); });
  refreshKey->setContext(Qt::WidgetWithChildrenShortcut);
  column->addWidget(bar);
  body_ = new QVBoxLayout;
  body_->setContentsMargins(0, 0, 0, 0);
  body_->setSpacing(0);
  column->addLayout(body_, 1);
  load();
  reloadWhenAGameCloses(this, [this] { load(); });
}

void LeaguePage::load() {
  loading_ = true;
  redraw();
  auto run = [](QPointer<LeaguePage> page, std::shared_ptr<HttpClient> http, int ticket) -> QCoro::Task<> {
    QCoro::Task<std::optional<QJsonObject>> request = hubGetObject(std::move(http), QStringLiteral("/leagues"));
    const std::optional<QJsonObject> reply = co_await std::move(request);
    if (!page || !page->loads_.isLatest(ticket)) co_return;
    if (reply) page->league_ = leagueOf(*reply);
    page->loading_ = false;
    page->redraw();
  };
  run(QPointer<LeaguePage>(this), http_, loads_.begin());
}

void LeaguePage::redraw() {
  if (!body_) return;
  clearListRows(body_);
  if (loading_) {
    auto* spinner = new Spinner(28, this);
    spinner->setObjectName(QStringLiteral("lg_spinner"));
    body_->addStretch(1);
    body_->addWidget(spinner, 0, Qt::AlignHCenter);
    body_->addStretch(1);
    return;
  }
  if (!league_) {
    QLabel* none = dimmedLeagueText(t(QStringLiteral("lg_none")), "lg_none", this);
    none->setAlignment(Qt::AlignCenter);
    none->setWordWrap(true);
    body_->addWidget(none, 1);
    return;
  }
  body_->addWidget(header(*league_, this));
  const QJsonValue last = league_->value(QStringLiteral("lastResult"));
  if (last.isObject()) body_->addWidget(lastResult(last.toObject(), this));
  body_->addWidget(standings(*league_, this), 1);
}

QWidget* LeaguePage::header(const QJsonObject& league, QWidget* host) {
  const LeagueTier tier = leagueTier(leagueTierIndex(league));
  const QColor tierColour = QColor::fromRgb(tier.rgb);
  auto* band = new QFrame(host);
  band->setObjectName(QStringLiteral("lg_header"));
  band->setStyleSheet(QStringLiteral("QFrame#lg_header{background:%1;}").arg(withAlpha(tierColour, 0.12).name(QColor::HexArgb)));
  auto* column = new QVBoxLayout(band);
  column->setContentsMargins(20, 16, 20, 16);
  column->setSpacing(4);
  // The service names the tier; its title is the text of "tier_" and that name.
  const QString tierKey = QStringLiteral("tier_") + json::text(league.value(QStringLiteral("tierName")));
  auto* title = plainLabel(tier.badge + QStringLiteral("  ") + t(tierKey), band);
  title->setObjectName(QStringLiteral("lg_tier"));
  QFont big = currentTheme().text.titleLarge;
  big = scaledHubFont(big, 1.3);
  big.setWeight(QFont::ExtraBold);
  title->setFont(big);
  setTextColor(title, tierColour);
  column->addWidget(title);
  column->addWidget(dimmedLeagueText(t(QStringLiteral("lg_subtitle")), "lg_subtitle", band));
  return band;
}

QWidget* LeaguePage::lastResult(const QJsonObject& last, QWidget* host) {
  const LeagueOutcome outcome = lastWeekOutcome(last);
  const QColor colour = outcome == LeagueOutcome::promoted    ? kLeagueGreen
                        : outcome == LeagueOutcome::relegated ? kLeagueRed
                                                              : kBrand();
  const QString icon = outcome == LeagueOutcome::promoted    ? QStringLiteral("arrow_upward")
                       : outcome == LeagueOutcome::relegated ? QStringLiteral("arrow_downward")
                                                             : QStringLiteral("remove");
  const QString word = outcome == LeagueOutcome::promoted    ? QStringLiteral("lg_promoted")
                       : outcome == LeagueOutcome::relegated ? QStringLiteral("lg_relegated")
                                                             : QStringLiteral("lg_stayed");
  auto* banner = new QFrame(host);
  banner->setObjectName(QStringLiteral("lg_last"));
  banner->setStyleSheet(QStringLiteral("QFrame#lg_last{background:%1;border:1px solid %2;border-radius:10px;}")
                            .arg(withAlpha(colour, 0.15).name(QColor::HexArgb), withAlpha(colour, 0.5).name(QColor::HexArgb)));
  auto* line = new QHBoxLayout(banner);
  line->setContentsMargins(12, 8, 12, 8);
  line->setSpacing(8);
  line->addWidget(materialIconLabel(icon, 20, colour, banner));
  auto* text = plainLabel(t(QStringLiteral("lg_last_week")) + QStringLiteral(": ") + t(word) + QStringLiteral("  ·  #") +
                              QString::number(json::toInt(last.value(QStringLiteral("rank")))),
                          banner);
  text->setObjectName(QStringLiteral("lg_last_text"));
  line->addWidget(text, 1);
  const qint64 reward = json::toInt(last.value(QStringLiteral("reward")));
  if (reward > 0) {
    auto* coins = plainLabel(QLatin1Char('+') + QString::number(reward) + QStringLiteral("🪙"), banner);
    coins->setObjectName(QStringLiteral("lg_last_reward"));
    QFont bold = coins->font();
    bold.setWeight(QFont::ExtraBold);
    coins->setFont(bold);
    setTextColor(coins, colour);
    line->addWidget(coins);
  }
  auto* holder = new QWidget(host);
  auto* pad = new QVBoxLayout(holder);
  pad->setContentsMargins(16, 12, 16, 0);
  pad->addWidget(banner);
  return holder;
}

namespace {

// One row of the standings: its rank, zone, name and points.
QWidget* standingRow(const QList<QJsonObject>& rows, int i, int promote, int relegate, QWidget* host) {
  const Theme& theme = currentTheme();
  const QJsonObject& row = rows.at(i);
  const int rank = standingRank(row, i);
  const LeagueZone zone = standingZone(rank, int(rows.size()), promote, relegate);
  const bool me = json::isTrue(row.value(QStringLiteral("me")));
  const QColor zoneColour = zone == LeagueZone::promotion    ? kLeagueGreen
                            : zone == LeagueZone::relegation ? kLeagueRed
                                                             : QColor();
  auto* box = new QFrame(host);
  box->setObjectName(QStringLiteral("lg_row"));
  box->setProperty("zone", int(zone));
  const QColor fill = me ? withAlpha(kBrand(), 0.18) : theme.surface;
  box->setStyleSheet(QStringLiteral("QFrame#lg_row{background:%1;border-left:3px solid %2;}")
                         .arg(fill.name(QColor::HexArgb), zoneColour.isValid() ? zoneColour.name() : QStringLiteral("transparent")));
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(12, 8, 12, 8);
  line->setSpacing(12);
  auto* rankLabel = plainLabel(QString::number(rank), box);
  rankLabel->setObjectName(QStringLiteral("lg_rank"));
  rankLabel->setMinimumWidth(24);
  QFont bold = rankLabel->font();
  bold.setBold(true);
  rankLabel->setFont(bold);
  setTextColor(rankLabel, zoneColour.isValid() ? zoneColour : theme.onSurfaceVariant);
  line->addWidget(rankLabel);
  auto* name = new ElidedLabel(json::text(row.value(QStringLiteral("name"))), box);
  name->setObjectName(QStringLiteral("lg_name"));
  QFont nf = name->font();
  nf.setWeight(me ? QFont::ExtraBold : QFont::Normal);
  name->setFont(nf);
  line->addWidget(name, 1);
  auto* points = plainLabel(json::text(row.value(QStringLiteral("points"))) + QLatin1Char(' ') + t(QStringLiteral("lg_pts")), box);
  points->setObjectName(QStringLiteral("lg_points"));
  line->addWidget(points);
  return box;
}

}  // namespace

QWidget* LeaguePage::standings(const QJsonObject& league, QWidget* host) {
  const QList<QJsonObject> rows = json::objects(league.value(QStringLiteral("standings")));
  if (rows.isEmpty()) {
    QLabel* empty = dimmedLeagueText(t(QStringLiteral("lg_empty")), "lg_empty", host);
    empty->setAlignment(Qt::AlignCenter);
    return empty;
  }
  const int promote = int(json::toInt(league.value(QStringLiteral("promote"))));
  const int relegate = int(json::toInt(league.value(QStringLiteral("relegate"))));
  auto* list = new QWidget(host);
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(16, 12, 16, 16);
  column->setSpacing(0);
  // A division may hold any number of rows: they are built as the view comes
  // near them.
  auto* lazy = new LazyRowList(
      int(rows.size()),
      [rows, promote, relegate](int i, QWidget* block) { return standingRow(rows, i, promote, relegate, block); },
      false, QMargins(), 4);
  lazy->setObjectName(QStringLiteral("lg_rows"));
  column->addWidget(lazy);
  column->addStretch(1);
  QScrollArea* scroll = paneListScroll(QStringLiteral("lg_scroll"), list, host);
  lazy->attach(scroll);
  return scroll;
}

}  // namespace tavrune
