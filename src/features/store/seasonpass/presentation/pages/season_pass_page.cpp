/*
 * Shows the season points and the tier ladder, and posts claims. load() stores the reply in data_,
 * claim() posts one tier and then awaits load(), and both hand over to rebuild(), which throws the
 * body away and draws it anew from data_, loading_ and claiming_. Widgets are not updated in
 * place, so a pointer into the body is dead after a rebuild(). A flag has to change before
 * rebuild() runs for the new body to show it. Both coroutines watch the page through a QPointer
 * and stop after an await if the page has gone.
 */
#include "features/store/seasonpass/presentation/pages/season_pass_page.h"

#include "core/json/json_read.h"
#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/network/http_client.h"
#include "features/store/cosmetics/cosmetics_providers.h"
#include "features/store/cosmetics/presentation/controllers/cosmetics_store_controller.h"
#include "shared/theme/brand.h"
#include "shared/theme/theme.h"
#include "shared/views/loading_view.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/lazy_row_list.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace tavrune {

namespace {

// The highlight marks reached badges and the bars of tiers still ahead; green marks claimed text
// and the bars of reached tiers; gold marks a row waiting to be claimed. These three are the same
// in both themes.
const QColor kSeasonHighlight(0xFF5865F2);
const QColor kSeasonGreen(0xFF3BA55D);
const QColor kSeasonGold(0xFFF0B232);
constexpr int kSeasonListWidth = 560;

QString seasonText(const char* key) { return L10n::t(QString::fromLatin1(key)); }

// The row's ground: green-tinted when claimed, lighter when waiting to be
// claimed, darkest otherwise; the light theme keeps the same steps.
QColor seasonRowGround(const SeasonTier& tier) {
  const bool dark = currentTheme().dark;
  // Claimed is tested first, so a tier that is both claimed and reached gets the green ground.
  if (tier.claimed) return dark ? QColor(0xFF2C3A2C) : QColor(0xFFE2F1E4);
  if (tier.reached) return dark ? QColor(0xFF2C2F36) : QColor(0xFFFFFFFF);
  return dark ? QColor(0xFF262B33) : QColor(0xFFEDEFF2);
}

}  // namespace

SeasonPassPage::SeasonPassPage(ProviderContainer& container, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), container_(&container), onBack_(std::move(onBack)) {
  setObjectName(QStringLiteral("season_pass_page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Calling an empty std::function throws, so without an onBack_ the callback does nothing.
  column->addWidget(appBar(seasonText("season_title"), true, this, [this] {
    if (onBack_) onBack_();
  }));
  // The loading view has to stand before the request starts. A QCoro task runs at once up to its
  // first suspension, and it runs on although the returned task is dropped here.
  rebuild();
  load();
}

SeasonPassPage::~SeasonPassPage() = default;

QCoro::Task<> SeasonPassPage::load() {
  if (!container_) co_return;
  // The page can close while the request is out. This pointer lives in the coroutine's frame and
  // turns null then, so it is tested after the await before a member is touched.
  QPointer<SeasonPassPage> self(this);
  std::shared_ptr<HttpClient> client = container_->read(dioProvider);
  try {
    QCoro::Task<HttpResponse> request = client->get(QStringLiteral("/season"));
    const HttpResponse reply = co_await request;
    if (!self) co_return;
    // Whatever status it came with: an error body shows what it holds.
    const QJsonDocument body = QJsonDocument::fromJson(reply.body);
    // An empty or malformed body parses to a null document and becomes an empty object, which
    // replaces earlier data. A transport failure skips this line, so a ladder read before stays on
    // screen.
    data_ = body.isObject() ? body.object() : QJsonObject();
  } catch (const TransportError&) {
    if (!self) co_return;
  }
  // Reached with or without a reply, so the loading view ends in both cases.
  loading_ = false;
  rebuild();
}

QCoro::Task<> SeasonPassPage::claim(qint64 tier) {
  // One claim at a time: claiming_ stays set through the ladder read that follows the post, and a
  // second call in that time returns without being queued.
  if (claiming_ || !container_) co_return;
  QPointer<SeasonPassPage> self(this);
  claiming_ = true;
  // Draws the claim buttons disabled. This deletes the very button whose click led here, so the
  // tier comes in by value and nothing of the old row may be used from here on.
  rebuild();
  std::shared_ptr<HttpClient> client = container_->read(dioProvider);
  try {
    QCoro::Task<HttpResponse> request =
        client->postJson(QStringLiteral("/season/claim"), QJsonObject{{QStringLiteral("tier"), double(tier)}});
    const HttpResponse reply = co_await request;
    if (!self) co_return;
    const QJsonDocument body = QJsonDocument::fromJson(reply.body);
    // A missing key gives an undefined value and a body that is no object gives null; both count
    // as readable. So {"reward":50} and {} lead to a new ladder read, while {"reward":"50"} does
    // not.
    const QJsonValue reward = body.isObject() ? body.object().value(QStringLiteral("reward")) : QJsonValue();
    // A reward that is there but no number ends the claim as a bad reply.
    const bool readable = reward.isUndefined() || reward.isNull() || reward.isDouble();
    // An open store or daily card shows the wallet the reward went into.
    if (reply.status == 200 && container_ && container_->isAlive(cosmeticsStoreControllerProvider)) {
      container_->read(cosmeticsStoreControllerProvider)->resync();
    }
    if (const std::optional<qint64> coins = json::wholeNumber(reward)) {
      showSnack(this, QStringLiteral("+") + QString::number(*coins) + QStringLiteral(" 🪙"), std::nullopt, 2000);
    }
    if (readable) {
      // The ladder is read again before the buttons come back, so the next
      // claim starts from the tiers as they now are.
      QCoro::Task<> again = load();
      // load() handles its own transport failure, so a failed read still returns here, with the
      // old tiers kept.
      co_await again;
      if (!self) co_return;
    }
  } catch (const TransportError&) {
    if (!self) co_return;
  }
  // load() has drawn the page while claiming_ was still true, so its buttons are disabled. Only
  // this change and the rebuild after it bring them back, also after a transport failure or an
  // unreadable reward.
  claiming_ = false;
  rebuild();
}

// Draws the body from scratch but carries over the scroll offset and the number of tier rows
// already built. Both stay 0 when the old body was the loading view or there was none, since the
// cast then gives null.
void SeasonPassPage::rebuild() {
  int keep = 0;
  int keepBuilt = 0;
  if (auto* scroll = qobject_cast<QScrollArea*>(body_)) {
    keep = scroll->verticalScrollBar()->value();
    if (auto* tiers = scroll->findChild<LazyRowList*>(QStringLiteral("season_tiers"))) keepBuilt = tiers->built();
  }
  // Deleting the widget also takes it out of the page's layout. The offset and row count have to
  // be read before this.
  delete body_;
  body_ = nullptr;
  if (loading_) {
    body_ = loadingView(this);
  } else {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("season_scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(ladderView(SeasonPass::fromJson(data_.value_or(QJsonObject())), scroll));
    if (auto* tiers = scroll->findChild<LazyRowList*>(QStringLiteral("season_tiers"))) {
      // A claim reads the ladder again: the tiers the reader had reached stand again.
      tiers->buildAtLeast(keepBuilt);
      tiers->attach(scroll);
    }
    // A scroll bar holds its value within its range, so the offset is put back after the earlier
    // rows are built, not before.
    scroll->verticalScrollBar()->setValue(keep);
    body_ = scroll;
  }
  static_cast<QVBoxLayout*>(layout())->addWidget(body_, 1);
  // A child added to a page already on screen starts hidden, so it is shown explicitly.
  body_->show();
}

// Lays out the header card, the hint and the tier rows in one centred column. rebuild() passes a
// temporary season, so the row builder keeps its own copies of the tiers and points for the rows
// it makes later.
QWidget* SeasonPassPage::ladderView(const SeasonPass& season, QWidget* parent) {
  auto* outer = new QWidget(parent);
  auto* row = new QHBoxLayout(outer);
  row->setContentsMargins(16, 16, 16, 24);
  auto* list = new QWidget(outer);
  list->setObjectName(QStringLiteral("season_list"));
  list->setMaximumWidth(kSeasonListWidth);
  auto* col = new QVBoxLayout(list);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  col->addWidget(headerCard(season.points, list));
  QLabel* hint = plainLabel(seasonText("sp_hint"), list);
  hint->setObjectName(QStringLiteral("sp_hint"));
  hint->setWordWrap(true);
  hint->setStyleSheet(QStringLiteral("color:%1;").arg(currentTheme().onSurfaceVariant.name(QColor::HexArgb)));
  col->addWidget(hint);
  // Built as the view comes near them: a reply may list any number of tiers.
  auto* tiers = new LazyRowList(
      int(season.tiers.size()),
      [this, all = season.tiers, points = season.points](int i, QWidget* block) { return tierRow(all.at(i), points, block); },
      false, QMargins(), 10);
  // rebuild() finds the list by this name, to read its row count and to attach it to the scroll
  // area; the two must stay the same.
  tiers->setObjectName(QStringLiteral("season_tiers"));
  col->addWidget(tiers);
  col->addStretch(1);
  // The stretches centre the list once it reaches its maximum width. In a viewport of 1000 px, 968
  // are left inside the margins; the list stops at 560 and each side takes 204. On a narrow page
  // the weight of 100 against 1 and 1 gives the list nearly all the width.
  row->addStretch(1);
  row->addWidget(list, 100);
  row->addStretch(1);
  return outer;
}

QWidget* SeasonPassPage::headerCard(qint64 points, QWidget* parent) {
  auto* card = new QWidget(parent);
  card->setObjectName(QStringLiteral("season_header"));
  card->setAttribute(Qt::WA_StyledBackground);
  // The selector by object name keeps the ground and the rounded corners on the card itself; a
  // rule without a selector would reach the labels inside it too.
  card->setStyleSheet(QStringLiteral("#season_header{background:%1;border-radius:12px;}").arg(currentTheme().surface.name()));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 16, 16, 16);
  col->setSpacing(2);
  auto* ticket = new QLabel(QStringLiteral("🎟️"), card);
  QFont big = ticket->font();
  big.setPixelSize(34);
  ticket->setFont(big);
  col->addWidget(ticket, 0, Qt::AlignHCenter);
  QLabel* value = plainLabel(QString::number(points), card);
  value->setObjectName(QStringLiteral("season_points"));
  QFont number = value->font();
  number.setPixelSize(36);
  number.setBold(true);
  value->setFont(number);
  value->setStyleSheet(QStringLiteral("color:%1;").arg(QColor::fromRgba(brand::kGold).name()));
  col->addWidget(value, 0, Qt::AlignHCenter);
  QLabel* caption = plainLabel(seasonText("sp_points"), card);
  caption->setStyleSheet(QStringLiteral("color:%1;").arg(currentTheme().onSurfaceVariant.name(QColor::HexArgb)));
  col->addWidget(caption, 0, Qt::AlignHCenter);
  return card;
}

// Builds one row in one of three states: claimed shows a mark, reached but unclaimed a gold border
// and a button, and the rest a locked text. Claiming_ is read as the row is built, so a row made
// during a claim starts with its button disabled.
QWidget* SeasonPassPage::tierRow(const SeasonTier& tier, qint64 points, QWidget* parent) {
  const Theme& theme = currentTheme();
  const bool waiting = tier.reached && !tier.claimed;
  auto* rowBox = new QWidget(parent);
  rowBox->setObjectName(QStringLiteral("season_tier"));
  rowBox->setProperty("tier", tier.tier);
  rowBox->setAttribute(Qt::WA_StyledBackground);
  rowBox->setStyleSheet(QStringLiteral("#season_tier{background:%1;border-radius:12px;border:%2;}")
                            .arg(seasonRowGround(tier).name(),
                                 waiting ? QStringLiteral("2px solid ") + kSeasonGold.name() : QStringLiteral("none")));
  auto* row = new QHBoxLayout(rowBox);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(12);
  QLabel* badge = plainLabel(QString::number(tier.tier), rowBox);
  badge->setObjectName(QStringLiteral("season_tier_badge"));
  badge->setAlignment(Qt::AlignCenter);
  badge->setFixedSize(36, 36);
  QColor faint = theme.onSurfaceVariant;
  // An alpha of 50 out of 255 is about a fifth opaque. The style sheet below writes it with
  // HexArgb, as plain name() would drop the alpha and give a solid badge.
  faint.setAlpha(50);
  // The radius of 18 is half the fixed 36 px side, which makes the badge a circle.
  badge->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:18px;font-weight:bold;")
                           .arg(tier.reached ? kSeasonHighlight.name() : faint.name(QColor::HexArgb),
                                tier.reached ? QStringLiteral("white") : theme.onSurface.name()));
  row->addWidget(badge);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  QLabel* title = plainLabel(seasonText("sp_tier") + QLatin1Char(' ') + QString::number(tier.tier) + QStringLiteral(" · +") +
                                 QString::number(tier.rewardCoins) + QStringLiteral(" 🪙"),
                             rowBox);
  title->setObjectName(QStringLiteral("season_tier_title"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  texts->addWidget(title);
  auto* bar = new QProgressBar(rowBox);
  bar->setObjectName(QStringLiteral("season_tier_progress"));
  bar->setRange(0, 1000);
  // The bar counts in thousandths, and the cast cuts off the rest: a fraction of 0.25 sets 250.
  // QProgressBar ignores values outside its range, so the fraction has to lie between 0 and 1.
  bar->setValue(int(seasonTierFraction(points, tier.points) * 1000));
  bar->setTextVisible(false);
  bar->setFixedHeight(6);
  bar->setStyleSheet(QStringLiteral("QProgressBar{max-height:6px;border-radius:3px;}"
                                    "QProgressBar::chunk{background:%1;border-radius:3px;}")
                         .arg((tier.reached ? kSeasonGreen : kSeasonHighlight).name()));
  texts->addWidget(bar);
  QLabel* caption = plainLabel(QString::number(points) + QStringLiteral(" / ") + QString::number(tier.points), rowBox);
  caption->setObjectName(QStringLiteral("season_tier_caption"));
  caption->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(theme.onSurfaceVariant.name(QColor::HexArgb)));
  // In a row of its own, so it starts where the reading does whatever way its
  // digits run.
  auto* captionRow = new QHBoxLayout;
  captionRow->addWidget(caption);
  captionRow->addStretch(1);
  texts->addLayout(captionRow);
  row->addLayout(texts, 1);
  // The order matters: a claimed tier is normally reached as well, and testing reached first would
  // offer its button again.
  if (tier.claimed) {
    QLabel* done = plainLabel(seasonText("sp_claimed"), rowBox);
    done->setObjectName(QStringLiteral("season_tier_state"));
    done->setStyleSheet(QStringLiteral("color:%1;font-weight:bold;").arg(kSeasonGreen.name()));
    row->addWidget(done);
  } else if (tier.reached) {
    auto* button = new QPushButton(seasonText("sp_claim"), rowBox);
    button->setObjectName(QStringLiteral("season_tier_claim"));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:#2B1D00;border:none;border-radius:8px;"
                                         "padding:6px 14px;font-weight:bold;}"
                                         "QPushButton:disabled{background:%2;color:%3;}")
                              .arg(kSeasonGold.name(), theme.outlineVariant.name(), theme.onSurfaceVariant.name(QColor::HexArgb)));
    button->setEnabled(!claiming_);
    // Copied so that the click handler holds the plain number and not a reference to the tier.
    const qint64 number = tier.tier;
    connect(button, &QPushButton::clicked, this, [this, number] { claim(number); });
    row->addWidget(button);
  } else {
    QLabel* locked = plainLabel(seasonText("sp_locked"), rowBox);
    locked->setObjectName(QStringLiteral("season_tier_state"));
    locked->setStyleSheet(QStringLiteral("color:%1;").arg(theme.onSurfaceVariant.name(QColor::HexArgb)));
    row->addWidget(locked);
  }
  return rowBox;
}

}  // namespace tavrune
