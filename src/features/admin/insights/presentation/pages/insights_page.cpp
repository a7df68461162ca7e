#include "features/admin/insights/presentation/pages/insights_page.h"

#include "core/app_kernel/l10n.h"
#include "core/error/exceptions.h"
#include "core/network/http_client.h"
#include "core/network/read_list.h"
#include "features/admin/insights/domain/insights_bars.h"
#include "shared/theme/brand.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/views/load_failed_view.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/spinner.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace tavrune {

namespace {

const QColor kInsightsGreen(0x57, 0xF2, 0x87);
const QColor kInsightsBlue(0x58, 0x65, 0xF2);
constexpr int kInsightsTileWidth = 150;

QLabel* insightsMuted(const QString& text, QWidget* parent) {
  auto* label = plainLabel(text, parent);
  setTextColor(label, currentTheme().onSurfaceVariant);
  QFont f = label->font();
  f.setPointSize(std::max(7, f.pointSize() - 1));
  label->setFont(f);
  return label;
}

// The tiles in rows as wide as the page allows, re-flowed on resize.
class InsightsTileFlow : public QWidget {
 public:
  explicit InsightsTileFlow(QWidget* parent) : QWidget(parent) { grid_ = new QGridLayout(this); }
  void addTile(QWidget* tile) {
    tile->setParent(this);
    tiles_.append(tile);
    reflow();
  }

 protected:
  void resizeEvent(QResizeEvent*) override { reflow(); }

 private:
  void reflow() {
    const int perRow = std::max(1, (width() + grid_->horizontalSpacing()) / (kInsightsTileWidth + 8));
    if (perRow == perRow_) return;
    perRow_ = perRow;
    for (QWidget* tile : tiles_) grid_->removeWidget(tile);
    for (int i = 0; i < tiles_.size(); ++i) grid_->addWidget(tiles_[i], i / perRow, i % perRow, Qt::AlignLeading);
    // Only the column after the last tile takes the spare width.
    for (int c = 0; c < grid_->columnCount(); ++c) grid_->setColumnStretch(c, c == perRow ? 1 : 0);
    grid_->setColumnStretch(perRow, 1);
  }

  QGridLayout* grid_;
  QList<QWidget*> tiles_;
  int perRow_ = 0;
};

}  // namespace

InsightsBarTrack::InsightsBarTrack(qint64 count, qint64 largest, const QColor& colour, QWidget* parent)
    : QWidget(parent), count_(count), largest_(largest), colour_(colour) {
  setObjectName(QStringLiteral("ins_bar"));
  setFixedHeight(10);
  setMinimumWidth(40);
}

int InsightsBarTrack::filledWidth() const { return insightsBarWidth(count_, largest_, width()); }

void paintInsightsBar(QPainter& painter, const QRect& box, qint64 count, qint64 largest, const QColor& colour,
                      bool rtl) {
  painter.setPen(Qt::NoPen);
  QColor track = currentTheme().onSurface;
  track.setAlphaF(0.08);
  painter.setBrush(track);
  const qreal radius = box.height() / 2.0;
  painter.drawRoundedRect(box, radius, radius);
  const int filled = insightsBarWidth(count, largest, box.width());
  if (filled <= 0) return;
  const QRect bar = rtl ? QRect(box.right() + 1 - filled, box.top(), filled, box.height())
                        : QRect(box.left(), box.top(), filled, box.height());
  painter.setBrush(colour);
  painter.drawRoundedRect(bar, radius, radius);
}

void InsightsBarTrack::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintInsightsBar(p, rect(), count_, largest_, colour_, isRightToLeft());
}

InsightsPage::InsightsPage(QString guildId, std::shared_ptr<HttpClient> http, QWidget* parent)
    : QWidget(parent), guildId_(std::move(guildId)), http_(std::move(http)) {
  setObjectName(QStringLiteral("insights_page"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, currentTheme().pageBackground);
  setPalette(p);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(pushedPageBar(t(QStringLiteral("insights_title")), this, [this] { Q_EMIT backRequested(); }));
  auto* body = new QWidget(this);
  body_ = new QVBoxLayout(body);
  body_->setContentsMargins(16, 12, 16, 16);
  body_->setSpacing(8);
  column->addWidget(paneListScroll(QStringLiteral("ins_scroll"), body, this), 1);
  load();
}

void InsightsPage::load() {
  loading_ = true;
  failed_ = false;
  redraw();
  auto run = [](QPointer<InsightsPage> page, std::shared_ptr<HttpClient> http, QString guildId) -> QCoro::Task<> {
    std::optional<QJsonObject> reply;
    try {
      QCoro::Task<QJsonObject> request =
          dioGetMap(*http, QStringLiteral("/guilds/insights"), QUrlQuery{{QStringLiteral("guildId"), guildId}});
      reply = co_await request;
    } catch (const AppException&) {
      // No reply or a refusal: the error view, over the last figures kept.
    } catch (const JsonTypeError&) {
    }
    if (!page) co_return;
    if (reply) page->reply_ = *reply;
    page->failed_ = !reply;
    page->loading_ = false;
    page->redraw();
  };
  run(QPointer<InsightsPage>(this), http_, guildId_);
}

QWidget* InsightsPage::stat(const QString& labelKey, const QString& key, const QColor& colour, QWidget* host) {
  auto* tile = new QFrame(host);
  tile->setObjectName(QStringLiteral("ins_tile_") + key);
  tile->setFixedWidth(kInsightsTileWidth);
  tile->setAutoFillBackground(true);
  QPalette tp = tile->palette();
  tp.setColor(QPalette::Window, currentTheme().surface);
  tile->setPalette(tp);
  auto* column = new QVBoxLayout(tile);
  column->setContentsMargins(12, 10, 12, 10);
  column->setSpacing(2);
  auto* value = plainLabel(QString::number(insightsCount(reply_.value_or(QJsonObject{}), key)), tile);
  value->setObjectName(QStringLiteral("ins_value"));
  QFont f = value->font();
  f.setPointSize(f.pointSize() + 8);
  f.setBold(true);
  value->setFont(f);
  setTextColor(value, colour);
  column->addWidget(value);
  column->addWidget(insightsMuted(t(labelKey), tile));
  return tile;
}

void InsightsPage::addSection(const QString& titleKey, const QString& listKey, const QString& labelKey,
                              const QColor& colour, QWidget* host) {
  auto* title = plainLabel(t(titleKey), host);
  title->setObjectName(QStringLiteral("ins_section"));
  QFont f = title->font();
  f.setBold(true);
  title->setFont(f);
  body_->addSpacing(8);
  body_->addWidget(title);
  const QJsonArray items = reply_.value_or(QJsonObject{}).value(listKey).toArray();
  if (items.isEmpty()) {
    auto* empty = insightsMuted(t(QStringLiteral("ins_empty")), host);
    empty->setObjectName(QStringLiteral("ins_empty"));
    body_->addWidget(empty);
    return;
  }
  const qint64 largest = insightsLargestCount(items);
  for (const QJsonValue& v : items) {
    const QJsonObject item = v.toObject();
    auto* row = new QWidget(host);
    row->setObjectName(QStringLiteral("ins_bar_row"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* label = new ElidedLabel(item.value(labelKey).toVariant().toString(), row);
    label->setObjectName(QStringLiteral("ins_bar_label"));
    label->setFixedWidth(96);
    line->addWidget(label);
    const qint64 count = insightsCount(item, QStringLiteral("count"));
    line->addWidget(new InsightsBarTrack(count, largest, colour, row), 1);
    auto* number = plainLabel(QString::number(count), row);
    number->setObjectName(QStringLiteral("ins_bar_count"));
    number->setMinimumWidth(48);
    number->setAlignment(Qt::AlignVCenter | Qt::AlignTrailing);
    line->addWidget(number);
    body_->addWidget(row);
  }
}

void InsightsPage::redraw() {
  if (!body_) return;
  clearListRows(body_);
  QWidget* host = body_->parentWidget();
  if (loading_) {
    auto* spinner = new Spinner(28, host);
    spinner->setObjectName(QStringLiteral("ins_spinner"));
    body_->addWidget(spinner, 0, Qt::AlignHCenter);
    body_->addStretch(1);
    return;
  }
  if (failed_) {
    QWidget* failed = loadFailedView([this] { load(); }, host, QStringLiteral("error_short"));
    failed->setObjectName(QStringLiteral("ins_failed"));
    body_->addWidget(failed, 1);
    return;
  }
  const QColor gold = QColor::fromRgba(brand::kGold);
  auto* tiles = new InsightsTileFlow(host);
  tiles->setObjectName(QStringLiteral("ins_tiles"));
  tiles->addTile(stat(QStringLiteral("ins_members"), QStringLiteral("members"), kInsightsGreen, tiles));
  tiles->addTile(stat(QStringLiteral("ins_new_7d"), QStringLiteral("newMembers7d"), kInsightsBlue, tiles));
  tiles->addTile(stat(QStringLiteral("ins_new_30d"), QStringLiteral("newMembers30d"), kInsightsBlue, tiles));
  tiles->addTile(stat(QStringLiteral("ins_msgs_7d"), QStringLiteral("messages7d"), gold, tiles));
  tiles->addTile(stat(QStringLiteral("ins_msgs_30d"), QStringLiteral("messages30d"), gold, tiles));
  body_->addWidget(tiles);
  addSection(QStringLiteral("ins_top_channels"), QStringLiteral("topChannels"), QStringLiteral("name"), kInsightsBlue,
             host);
  addSection(QStringLiteral("ins_msgs_daily"), QStringLiteral("messagesDaily"), QStringLiteral("day"), gold, host);
  addSection(QStringLiteral("ins_joins_daily"), QStringLiteral("joinsDaily"), QStringLiteral("day"), kInsightsGreen,
             host);
  body_->addStretch(1);
}

}  // namespace tavrune
