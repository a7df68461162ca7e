/*
 * Shows a searchable directory of guilds as cards that can be joined with one click. Text flows
 * from the search field through reload() to the controller; its changed signal comes back to
 * rebuildBody(), which turns loading, failure, an empty result or a list of entries into one body
 * widget below the search row. Cards come from entryCard() and may carry a banner that fetches its
 * own picture. The last drawn state sits in shown_, so a change that leaves it equal updates the
 * join buttons in place instead of replacing the cards.
 */
#include "features/home/shell/presentation/pages/discover_servers_page.h"

#include "core/app_kernel/l10n.h"
#include "core/format_helpers/text_helpers.h"
#include "core/json/json_read.h"
#include "core/server/server_config.h"
#include "features/home/shell/presentation/controllers/discover_controller.h"
#include "shared/profile/circle_avatar.h"
#include "shared/profile/remote_image.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/layout_aligned_text.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace tavrune {

namespace {

constexpr int kDiscoverBannerHeight = 80;

// A directory entry's banner: the picture covering the strip, fetched once;
// the strip hides itself when the picture does not load.
class DiscoverBanner : public QWidget {
 public:
  // The path is appended to filesBase() as it stands, with no separator added. The fetch gets a
  // QPointer because a rebuild of the body can delete this widget while the request is still
  // running.
  DiscoverBanner(const QString& path, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("discover_banner"));
    setFixedHeight(kDiscoverBannerHeight);
    fetch(QPointer<DiscoverBanner>(this), QUrl(ServerConfig::filesBase() + path));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Until the picture has arrived there is nothing to draw, and a null image would put a zero
    // size into the divisions below.
    if (image_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF target = size();
    const QSizeF source = image_.size();
    // The larger ratio makes the picture cover the strip, and the overflow is cropped evenly. A
    // 400x80 strip with an 800x400 picture has ratios 0.5 and 0.2; 0.5 gives 400x200, drawn from y
    // = -60, so 60 pixels go at the top and at the bottom. The smaller ratio would leave the sides
    // bare.
    const qreal scale = std::max(target.width() / source.width(), target.height() / source.height());
    const QSizeF shown = source * scale;
    const QRectF dest((target.width() - shown.width()) / 2, (target.height() - shown.height()) / 2, shown.width(),
                      shown.height());
    p.setClipRect(rect());
    p.drawImage(dest, image_);
  }

 private:
  // Both arguments are taken by value so that they live in the coroutine's frame across the wait.
  static QCoro::Task<> fetch(QPointer<DiscoverBanner> self, QUrl url) {
    // The banner spans the window: kept up to a wide screen's size.
    QCoro::Task<QImage> request = fetchRemoteImage(url.toString(QUrl::FullyEncoded), PictureSource::Service, QSize(2560, 2560));
    QImage image = co_await request;
    // The card may have been deleted during the wait, so self is checked before it is touched.
    if (!self) co_return;
    if (image.isNull()) {
      // A hidden widget takes no room in the card's layout, so the tile below moves up.
      self->hide();
      co_return;
    }
    // Kept at the size it is drawn at, not the size it is stored at.
    const qreal dpr = self->devicePixelRatioF();
    const QSize screen = self->screen() ? self->screen()->size() : QSize(1280, 800);
    // The limit is the screen's width in device pixels, and smaller pictures are never enlarged.
    // On a screen 1280 wide at a ratio of 1, a 2000x500 picture is kept as 1280x320.
    const int decodeWidth = static_cast<int>(std::lround(screen.width() * dpr));
    if (image.width() > decodeWidth) image = image.scaledToWidth(decodeWidth, Qt::SmoothTransformation);
    self->image_ = image;
    self->update();
  }

  QImage image_;
};

QLabel* centredMuted(const QString& text, QWidget* parent, const QString& name) {
  auto* label = plainLabel(text, parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("color:%1;").arg(currentTheme().onSurfaceVariant.name()));
  return label;
}

}  // namespace

// The signals are connected before the first load, so a change reported during load() is not
// missed. rebuildBody() runs first to give the page a body at once; reload() then asks for the
// directory with the still empty search field.
DiscoverServersPage::DiscoverServersPage(ProviderContainer* container, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("discover_page"));
  setAutoFillBackground(true);
  controller_ = new DiscoverController(container, this);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  column_->addWidget(
      pushedPageBar(L10n::t(QStringLiteral("discover_servers")), this, [this] { Q_EMIT backRequested(); }));

  auto* searchRow = new QWidget(this);
  auto* searchLine = new QHBoxLayout(searchRow);
  searchLine->setContentsMargins(12, 10, 12, 10);
  search_ = new QLineEdit(searchRow);
  search_->setObjectName(QStringLiteral("discover_search"));
  search_->setPlaceholderText(L10n::t(QStringLiteral("search")));
  search_->setMinimumHeight(40);
  QAction* go = search_->addAction(materialIcon(QStringLiteral("search"), currentTheme().onSurfaceVariant, 20),
                                   QLineEdit::TrailingPosition);
  go->setObjectName(QStringLiteral("discover_search_go"));
  go->setToolTip(L10n::t(QStringLiteral("search")));
  connect(go, &QAction::triggered, this, &DiscoverServersPage::reload);
  connect(search_, &QLineEdit::returnPressed, this, &DiscoverServersPage::reload);
  searchLine->addWidget(search_);
  column_->addWidget(searchRow);

  connect(controller_, &DiscoverController::changed, this, &DiscoverServersPage::rebuildBody);
  connect(controller_, &DiscoverController::joined, this, &DiscoverServersPage::joined);
  connect(controller_, &DiscoverController::snackRequested, this, [this](const QString& text) { showSnack(this, text); });
  rebuildBody();
  reload();
}

void DiscoverServersPage::reload() { controller_->load(search_->text()); }

void DiscoverServersPage::rebuildBody() {
  // Only the join state changed: the list keeps its cards and its scroll.
  const BodyShown shown{controller_->loading(), controller_->loadFailed(), controller_->results()};
  if (body_ && shown == shown_) {
    // The buttons are found by the object name entryCard() gives them, so the two names must stay
    // the same.
    for (QPushButton* join : body_->findChildren<QPushButton*>(QStringLiteral("discover_join"))) {
      join->setEnabled(!controller_->joining());
    }
    return;
  }
  shown_ = shown;
  // Deleting the body also takes it out of column_ and ends the fetches' hold on its banners,
  // whose pointers turn null. On the first call body_ is null and the delete does nothing.
  delete body_;
  body_ = new QWidget(this);
  body_->setObjectName(QStringLiteral("discover_body"));
  auto* box = new QVBoxLayout(body_);
  box->setContentsMargins(0, 0, 0, 0);
  // The order of the cases matters: loading hides an earlier failure or earlier results, and a
  // failure is shown before an empty list could read as "no results".
  if (controller_->loading()) {
    box->addStretch(1);
    box->addWidget(new Spinner(32, body_), 0, Qt::AlignCenter);
    box->addStretch(1);
  } else if (controller_->loadFailed()) {
    box->addStretch(1);
    box->addWidget(centredMuted(L10n::t(QStringLiteral("error_occurred")), body_, QStringLiteral("discover_error")));
    auto* retry = new QPushButton(L10n::t(QStringLiteral("retry")), body_);
    retry->setObjectName(QStringLiteral("discover_retry"));
    setButtonVariant(retry, ButtonVariant::outlined);
    connect(retry, &QPushButton::clicked, this, &DiscoverServersPage::reload);
    box->addWidget(retry, 0, Qt::AlignCenter);
    box->addStretch(1);
  } else if (controller_->results().isEmpty()) {
    box->addWidget(centredMuted(L10n::t(QStringLiteral("no_results")), body_, QStringLiteral("discover_empty")), 1);
  } else {
    auto* list = new QWidget();
    auto* cards = new QVBoxLayout(list);
    cards->setContentsMargins(12, 0, 12, 12);
    cards->setSpacing(10);
    for (const QJsonObject& entry : controller_->results()) cards->addWidget(entryCard(entry, list));
    // The stretch keeps a few cards at their own height at the top instead of spreading them over
    // the page.
    cards->addStretch(1);
    box->addWidget(paneListScroll(QStringLiteral("discover_list"), list, body_), 1);
  }
  column_->addWidget(body_, 1);
}

QWidget* DiscoverServersPage::entryCard(const QJsonObject& entry, QWidget* parent) {
  const Theme& theme = currentTheme();
  auto* card = new QFrame(parent);
  card->setObjectName(QStringLiteral("discover_card"));
  // The rule names the card's object name because QLabel is a QFrame too: a plain QFrame selector
  // would also paint the labels inside.
  card->setStyleSheet(QStringLiteral("QFrame#discover_card{background:%1;border-radius:10px;}")
                          .arg((theme.dark ? QColor(0xFF2B2D31) : QColor(0xFFF2F3F5)).name()));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const QString name = json::text(entry.value(QStringLiteral("name")));
  const QString banner = json::text(entry.value(QStringLiteral("bannerUrl")));
  if (!banner.isEmpty()) column->addWidget(new DiscoverBanner(banner, card));

  auto* tile = new QWidget(card);
  auto* row = new QHBoxLayout(tile);
  row->setContentsMargins(14, 10, 14, 10);
  row->setSpacing(14);
  auto* icon = new CircleAvatar(20, kBrand(), json::text(entry.value(QStringLiteral("iconUrl"))), avatarInitial(name), 18,
                                tile);
  icon->setObjectName(QStringLiteral("discover_icon"));
  row->addWidget(icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(3);
  auto* title = plainLabel(name, tile);
  title->setObjectName(QStringLiteral("discover_name"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  alignWithLayout(title);
  texts->addWidget(title);
  const QString description = json::text(entry.value(QStringLiteral("description")));
  if (!description.isEmpty()) {
    auto* about = plainLabel(description, tile);
    about->setObjectName(QStringLiteral("discover_description"));
    about->setWordWrap(true);
    alignWithLayout(about);
    // Two lines of text plus two pixels: with a line spacing of 16 the limit is 34, and a longer
    // description is cut there.
    about->setMaximumHeight(about->fontMetrics().lineSpacing() * 2 + 2);
    about->setStyleSheet(QStringLiteral("color:%1;").arg(theme.onSurfaceVariant.name()));
    texts->addWidget(about);
  }
  auto* count = new QHBoxLayout();
  count->setSpacing(6);
  auto* dot = new QWidget(tile);
  dot->setFixedSize(8, 8);
  // A radius of half the 8 pixel side turns the square into a round dot.
  dot->setStyleSheet(QStringLiteral("background:#3BA55D;border-radius:4px;"));
  count->addWidget(dot, 0, Qt::AlignVCenter);
  auto* members = plainLabel(QString::number(json::toInt(entry.value(QStringLiteral("members")))) + QLatin1Char(' ') +
                                 L10n::t(QStringLiteral("members_word")),
                             tile);
  members->setObjectName(QStringLiteral("discover_members"));
  QFont small = members->font();
  small.setPixelSize(12);
  members->setFont(small);
  count->addWidget(members);
  count->addStretch(1);
  texts->addLayout(count);
  row->addLayout(texts, 1);
  auto* join = new QPushButton(L10n::t(QStringLiteral("join")), tile);
  join->setObjectName(QStringLiteral("discover_join"));
  setButtonVariant(join, ButtonVariant::elevated);
  // A card built while a join is under way starts disabled; rebuildBody() enables it again when
  // the controller reports the end.
  join->setEnabled(!controller_->joining());
  const QString code = json::text(entry.value(QStringLiteral("inviteCode")));
  // The code is copied into the handler, since entry refers to a list element that need not
  // outlive this call.
  connect(join, &QPushButton::clicked, this, [this, code] { controller_->join(code); });
  row->addWidget(join, 0, Qt::AlignVCenter);
  column->addWidget(tile);
  return card;
}

}  // namespace tavrune
