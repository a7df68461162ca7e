#include "features/games/replayviewer/presentation/replays_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/error/ignore_errors.h"
#include "core/json/json_read.h"
#include "features/games/replayviewer/domain/replay_record.h"
#include "features/games/replayviewer/presentation/replay_viewer.h"
#include "features/games/replays/replays_providers.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/full_screen_layer.h"
#include "shared/widgets/lazy_row_list.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/tap_row.h"
#include "shared/views/loading_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr QRgb kReplayPublicGreen = 0xFF3BA55D;

QPushButton* replayScopeButton(const QString& icon, const QString& key, QWidget* parent) {
  auto* b = new QPushButton(materialIcon(icon, currentTheme().onSurface, 18), L10n::t(key), parent);
  b->setCheckable(true);
  setButtonVariant(b, ButtonVariant::outlined);
  // The chosen part is filled.
  QColor tint = currentTheme().brand;
  tint.setAlpha(70);
  b->setStyleSheet(QStringLiteral("QPushButton:checked{background:%1;}").arg(tint.name(QColor::HexArgb)));
  return b;
}

}  // namespace

ReplaysPage::ReplaysPage(std::function<void()> back, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("replays_page"));
  const Theme& theme = currentTheme();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QWidget* bar = appBar(L10n::t(QStringLiteral("rp_title")), true, this, back);
  auto* refresh = new QToolButton(bar);
  refresh->setObjectName(QStringLiteral("rp_refresh"));
  refresh->setIcon(materialIcon(QStringLiteral("refresh"), theme.appBarForeground, 22));
  refresh->setToolTip(L10n::t(QStringLiteral("refresh")));
  refresh->setAutoRaise(true);
  connect(refresh, &QToolButton::clicked, this, [this] { ignoreErrors(load()); });
  qobject_cast<QHBoxLayout*>(bar->layout())->addWidget(refresh);
  column->addWidget(bar);

  auto* scopes = new QHBoxLayout;
  scopes->setContentsMargins(16, 12, 16, 4);
  scopes->setSpacing(0);
  discover_ = replayScopeButton(QStringLiteral("explore"), QStringLiteral("rp_discover"), this);
  discover_->setObjectName(QStringLiteral("rp_discover"));
  own_ = replayScopeButton(QStringLiteral("person"), QStringLiteral("rp_mine"), this);
  own_->setObjectName(QStringLiteral("rp_mine"));
  connect(discover_, &QPushButton::clicked, this, [this] { setScope(false); });
  connect(own_, &QPushButton::clicked, this, [this] { setScope(true); });
  scopes->addWidget(discover_, 1);
  scopes->addWidget(own_, 1);
  column->addLayout(scopes);

  auto* body = new QWidget(this);
  stack_ = new QStackedLayout(body);
  auto* spinnerBox = loadingView(body);
  stack_->addWidget(spinnerBox);
  empty_ = new QLabel(body);
  empty_->setObjectName(QStringLiteral("rp_empty"));
  empty_->setAlignment(Qt::AlignCenter);
  setTextColor(empty_, theme.onSurfaceVariant);
  stack_->addWidget(empty_);
  scroll_ = new QScrollArea(body);
  scroll_->setObjectName(QStringLiteral("rp_list"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  listHost_ = new QWidget(scroll_);
  list_ = new QVBoxLayout(listHost_);
  list_->setContentsMargins(16, 8, 16, 16);
  list_->setSpacing(8);
  list_->addStretch(1);
  scroll_->setWidget(listHost_);
  stack_->addWidget(scroll_);
  column->addWidget(body, 1);
  setScope(false);
}

void ReplaysPage::setScope(bool mine) {
  mine_ = mine;
  discover_->setChecked(!mine);
  own_->setChecked(mine);
  ignoreErrors(load());
}

QCoro::Task<> ReplaysPage::load() {
  if (!hasAppContainer()) co_return;
  QPointer<ReplaysPage> self(this);
  const int serial = ++loadSerial_;
  const bool mine = mine_;
  loading_ = true;
  showList();
  std::optional<QList<QJsonObject>> got;
  try {
    const std::shared_ptr<ReplaysRepository> repository = appContainer().read(replaysRepositoryProvider);
    QCoro::Task<QList<QJsonObject>> request = repository->list(mine);
    got = co_await std::move(request);
  } catch (...) {
    // The previous list stays; no message.
  }
  // A later load (another scope, a refresh) owns the page now.
  if (!self || serial != loadSerial_) co_return;
  if (got) replays_ = *got;
  loading_ = false;
  showList();
}

void ReplaysPage::showList() {
  if (loading_) {
    stack_->setCurrentIndex(0);
    return;
  }
  clearListRows(list_, OldRows::goNextTurn);
  // Built as the view comes near them: a reply may list any number.
  auto* lazy = new LazyRowList(
      int(replays_.size()), [this, items = replays_](int i, QWidget*) { return row(items.at(i)); }, false, QMargins(), 8);
  list_->addWidget(lazy);
  list_->addStretch(1);
  lazy->attach(scroll_);
  empty_->setText(L10n::t(mine_ ? QStringLiteral("rp_empty") : QStringLiteral("rp_empty_public")));
  stack_->setCurrentIndex(replays_.isEmpty() ? 1 : 2);
}

QWidget* ReplaysPage::row(const QJsonObject& item) {
  const Theme& theme = currentTheme();
  const qint64 id = json::numberInt(item.value(QLatin1String("id")));
  QPointer<ReplaysPage> self(this);
  auto* tile = new TapRow(
      [self, id] {
        if (self) self->openViewer(id);
      },
      listHost_);
  tile->setObjectName(QStringLiteral("rp_row_%1").arg(id));
  tile->setAutoFillBackground(true);
  QPalette pal = tile->palette();
  pal.setColor(QPalette::Window, theme.surface);
  tile->setPalette(pal);
  auto* line = new QHBoxLayout(tile);
  line->setContentsMargins(12, 10, 12, 10);
  line->setSpacing(12);
  auto* badge = new QLabel(tile);
  badge->setFixedSize(40, 40);
  badge->setAlignment(Qt::AlignCenter);
  badge->setPixmap(materialPixmap(QStringLiteral("replay"), 22, theme.brand));
  QColor tint = theme.brand;
  tint.setAlpha(40);
  badge->setStyleSheet(QStringLiteral("background:%1;border-radius:20px;").arg(tint.name(QColor::HexArgb)));
  line->addWidget(badge);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new QLabel(replayRowTitle(item), tile);
  title->setObjectName(QStringLiteral("rp_row_title"));
  title->setTextFormat(Qt::PlainText);
  title->setFont(theme.text.titleMedium);
  texts->addWidget(title);
  auto* detail = new QLabel(replayRowDetail(item), tile);
  detail->setObjectName(QStringLiteral("rp_row_detail"));
  detail->setTextFormat(Qt::PlainText);
  setTextColor(detail, theme.onSurfaceVariant);
  texts->addWidget(detail);
  line->addLayout(texts, 1);
  if (mine_) {
    QString icon = QStringLiteral("lock");
    QColor colour = theme.onSurfaceVariant;
    if (json::isTrue(item.value(QLatin1String("public")))) {
      icon = QStringLiteral("public");
      colour = QColor(kReplayPublicGreen);
    } else if (json::isTrue(item.value(QLatin1String("mineShared")))) {
      icon = QStringLiteral("hourglass_empty");
    }
    QLabel* sharing = materialIconLabel(icon, 20, colour, tile);
    sharing->setObjectName(QStringLiteral("rp_sharing_") + icon);
    line->addWidget(sharing);
  }
  line->addWidget(materialIconLabel(QStringLiteral("play_arrow"), 22, theme.onSurfaceVariant, tile));
  return tile;
}

void ReplaysPage::openViewer(qint64 id) {
  auto layer = std::make_shared<QPointer<FullScreenLayer>>();
  auto* viewer = new ReplayViewer(id, [layer] {
    if (*layer) (*layer)->close();
  });
  *layer = FullScreenLayer::open(this, viewer);
}

}  // namespace tavrune
