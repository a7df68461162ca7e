/*
 * Draws the store from the controller's state: a lasting bar with the balance and, below it, a
 * body that rebuild throws away and makes anew on each change. The page itself keeps the chosen
 * category, the column count, the avatar path and which actions are under way. A click marks its
 * item or the claim busy, rebuilds, awaits the controller, then clears the mark, rebuilds and
 * shows a message where one is due. Since requests can outlast the page, their coroutines hold it
 * by QPointer and test it after the wait.
 */
#include "features/store/cosmetics/presentation/pages/store_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/providers.h"
#include "core/format_helpers/text_helpers.h"
#include "features/store/cosmetics/cosmetics_providers.h"
#include "features/store/cosmetics/presentation/controllers/cosmetics_store_controller.h"
#include "features/store/cosmetics/presentation/store_page_ports.h"
#include "features/store/cosmetics/presentation/views/daily_countdown.h"
#include "features/store/cosmetics/presentation/views/daily_reward_texts.h"
#include "shared/cosmetics/cosmetic_banner.h"
#include "shared/cosmetics/cosmetic_fill.h"
#include "shared/cosmetics/cosmetic_name.h"
#include "shared/cosmetics/framed_avatar.h"
#include "shared/profile/centered_flow_layout.h"
#include "shared/profile/circle_avatar.h"
#include "shared/responsive/responsive_context.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/theme.h"
#include "shared/views/load_failed_view.h"
#include "shared/views/loading_view.h"
#include "shared/views/show_api_error.h"
#include "shared/widgets/lazy_row_list.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/plain_tooltip.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"

#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace tavrune {

namespace {

// Ring width in pixels. The preview slot reserves it on both sides, so it is 6 pixels wider and
// taller than the bare avatar.
constexpr int kPreviewRing = 3;

constexpr int kStoreTileHeight = 200;

QString storeText(const char* key) { return L10n::t(QString::fromLatin1(key)); }

// A box painted with an item's fill (banner and nameplate previews).
class StoreFillBox : public QWidget {
 public:
  StoreFillBox(QJsonObject data, QWidget* parent) : QWidget(parent), data_(std::move(data)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    cosmeticFillDecoration(data_, 8).paint(p, QRectF(rect()));
  }

 private:
  QJsonObject data_;
};

// The decorated name of the preview card and the name previews.
class StoreNameView : public QWidget {
 public:
  StoreNameView(QString text, CosmeticNameLook look, std::optional<QColor> color, int pixelSize, QWidget* parent)
      : QWidget(parent), text_(std::move(text)), look_(std::move(look)), color_(std::move(color)) {
    // One font serves the height, the width hint and the painting, so the measured size fits what
    // is drawn.
    font_ = font();
    font_.setPixelSize(pixelSize);
    font_.setBold(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(QFontMetrics(font_).height() + 2 * kNameplatePadY + 2);
    // The name is painted and not held by a label, so assistive tools need the text from here.
    setAccessibleName(look_.line(text_));
  }
  QSize sizeHint() const override { return {cosmeticNameWidth(font_, text_, look_) + 2, height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintCosmeticName(p, rect(), text_, look_, color_, palette().color(QPalette::WindowText), font_, layoutDirection());
  }

 private:
  QString text_;
  CosmeticNameLook look_;
  std::optional<QColor> color_;
  QFont font_;
};

// The result serves as both the translation key and the chip's object name. A category outside the
// table gives an empty key.
QString categoryTextKey(const QString& category) {
  static const QHash<QString, QString> keys{{QStringLiteral("namecolor"), QStringLiteral("store_cat_namecolor")},
                                            {QStringLiteral("nameplate"), QStringLiteral("store_cat_nameplate")},
                                            {QStringLiteral("frame"), QStringLiteral("store_cat_frame")},
                                            {QStringLiteral("banner"), QStringLiteral("store_cat_banner")},
                                            {QStringLiteral("badge"), QStringLiteral("store_cat_badge")}};
  return keys.value(category);
}

QLabel* mutedLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  // QLabel guesses the format by default, so a text that looks like markup would otherwise be
  // rendered as rich text.
  l->setTextFormat(Qt::PlainText);
  l->setStyleSheet(QStringLiteral("color:%1;").arg(currentTheme().onSurfaceVariant.name()));
  return l;
}

QWidget* storeCard(QWidget* parent, const QString& name) {
  auto* card = new QWidget(parent);
  card->setObjectName(name);
  // A plain QWidget needs this attribute to paint the background its style sheet sets.
  card->setAttribute(Qt::WA_StyledBackground);
  // The selector limits the rule to this card; without it the children would take on the
  // background and the rounding too.
  card->setStyleSheet(QStringLiteral("#%1{background:%2;border-radius:12px;}").arg(name, currentTheme().surface.name()));
  return card;
}

// An empty object can mean nothing worn or an item without data, so a caller that must tell the
// two apart asks equippedIn.
QJsonObject equippedData(const StoreState& s, const char* category) {
  const std::optional<CosmeticItem> item = s.equippedIn(QString::fromLatin1(category));
  return item ? item->data : QJsonObject{};
}

// There is no way back to idle: the mark is dropped when rebuild replaces the button.
void markBusy(QPushButton* button) {
  button->setEnabled(false);
  auto* spin = new Spinner(14, button);
  // Centred from the size hint, as the button has not been laid out yet: a hint of 36 gives (36 -
  // 14) / 2 = 11, and a hint under 14 gives 0.
  spin->move(6, std::max(0, (button->sizeHint().height() - 14) / 2));
}

// The balance of the loaded state, or `fallback`.
qint64 balanceOf(const std::shared_ptr<CosmeticsStoreController>& c, qint64 fallback) {
  const std::optional<StoreState> s = c->value();
  return s ? s->wallet.balance : fallback;
}

}  // namespace

// The bar is made once and outlives the rebuilds, so balance_ and the coin have to exist before
// the first rebuild. The controller is shared and held by the page, so it stays alive at least as
// long as the page does.
StorePage::StorePage(ProviderContainer& container, QString username, std::function<void()> onBack,
                     std::function<void()> openPremium, QWidget* parent)
    : QWidget(parent),
      controller_(container.read(cosmeticsStoreControllerProvider)),
      username_(std::move(username)),
      onBack_(std::move(onBack)),
      openPremium_(std::move(openPremium)) {
  setObjectName(QStringLiteral("store_page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QWidget* bar = pushedPageBar(storeText("store_title"), this, [this] {
    if (onBack_) onBack_();
  });
  balance_ = new QLabel(bar);
  balance_->setTextFormat(Qt::PlainText);
  balance_->setObjectName(QStringLiteral("store_balance"));
  auto* coin = materialIconLabel(QStringLiteral("monetization_on"), 20, QColor::fromRgba(brand::kGold), bar);
  coin->setObjectName(QStringLiteral("store_balance_icon"));
  if (auto* row = qobject_cast<QHBoxLayout*>(bar->layout())) {
    row->addWidget(coin);
    row->addWidget(balance_);
  }
  column->addWidget(bar);
  // With the page as the receiver, Qt drops the connection when the page is destroyed, though the
  // shared controller may live on.
  connect(controller_.get(), &NotifierBase::changed, this, &StorePage::rebuild);
  rebuild();
  loadProfileAvatar();
}

QCoro::Task<> StorePage::loadProfileAvatar() {
  const ProfileAvatarSource& source = profileAvatarSource();
  if (!source || username_.isEmpty()) co_return;
  QPointer<StorePage> self(this);
  QCoro::Task<QString> reading = source(username_);
  const QString path = co_await std::move(reading);
  if (!self || path == self->profileAvatar_) co_return;
  self->profileAvatar_ = path;
  self->rebuild();
}

StorePage::~StorePage() = default;

// The limits belong to the wider layout: 599 gives 2 columns, 600 and 1023 give 3, 1024 gives 4.
int StorePage::columnsFor(int width) {
  if (width < 600) return 2;
  if (width < 1024) return 3;
  return 4;
}

void StorePage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int wanted = columnsFor(ResponsiveContext(this).screenW());
  // A columns_ of 0 stands for no grid laid out yet. Resizing within one step, say from 700 to
  // 900, keeps 3 columns and needs no rebuild.
  if (columns_ != 0 && wanted != columns_) rebuild();
}

void StorePage::selectCategory(const QString& category) {
  if (category == category_) return;
  // The loaded catalogue holds the items of all categories, so a switch is a matter of filtering
  // again and sends no request.
  category_ = category;
  rebuild();
}

void StorePage::rebuild() {
  const AsyncValue<StoreState>& state = controller_->state();
  const bool loaded = state.hasData();
  balance_->setVisible(loaded);
  if (QWidget* coin = findChild<QWidget*>(QStringLiteral("store_balance_icon"))) coin->setVisible(loaded);
  if (loaded) balance_->setText(QString::number(state.value().wallet.balance));
  // Read before the old scroll area is deleted. After a loading or error view there is none, and
  // the new list starts at the top.
  const int keep = scroll_ ? scroll_->verticalScrollBar()->value() : 0;
  delete body_;
  // scroll_ points to the same widget as body_ when the store was shown, so it is dead after the
  // delete.
  scroll_ = nullptr;
  if (state.isLoading()) {
    body_ = loadingView(this);
  } else if (state.hasError()) {
    QPointer<StorePage> self(this);
    body_ = loadFailedView([self] {
      if (self) self->controller_->reload();
    }, this);
  } else {
    const StoreState& s = state.value();
    // Set before itemGrid runs, which takes its column count from here.
    columns_ = columnsFor(ResponsiveContext(this).screenW());
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("store_scroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll_);
    auto* col = new QVBoxLayout(list);
    const int side = ResponsiveContext(this).screenW() < 900 ? 12 : 24;
    col->setContentsMargins(side, 16, side, 24);
    col->setSpacing(16);
    col->addWidget(previewCard(s, list));
    col->addWidget(dailyCard(s, list));
    col->addWidget(categoryChips(list));
    col->addWidget(itemGrid(s, list));
    col->addStretch(1);
    scroll_->setWidget(list);
    // The lazy grid needs the scroll area to know what is near the view. An empty category shows a
    // label instead, so there may be no grid to attach.
    if (auto* lazy = list->findChild<LazyRowList*>()) lazy->attach(scroll_);
    body_ = scroll_;
    scroll_->verticalScrollBar()->setValue(keep);
  }
  static_cast<QVBoxLayout*>(layout())->addWidget(body_, 1);
  // A child created after its parent became visible stays hidden until it is shown.
  body_->show();
}

QWidget* StorePage::previewCard(const StoreState& s, QWidget* parent) {
  const Theme& theme = currentTheme();
  const bool compact = ResponsiveContext(this).screenW() < 900;
  QWidget* card = storeCard(parent, QStringLiteral("store_preview_card"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 12, 16, 16);
  col->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->addWidget(materialIconLabel(QStringLiteral("visibility"), 18, theme.onSurfaceVariant, card));
  head->addWidget(mutedLabel(storeText("store_preview"), card), 1);
  col->addLayout(head);
  const QJsonObject banner = equippedData(s, "banner");
  // nullopt says that no banner is worn, which an empty data object would not.
  col->addWidget(new CosmeticBanner(s.equippedIn(QStringLiteral("banner")) ? std::optional<QJsonObject>(banner) : std::nullopt,
                                    compact ? 84 : 110, card));
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  auto* avatar = new CircleAvatar(26, avatarFallbackColour(), profileAvatar_, avatarInitial(username_), 22);
  const std::optional<CosmeticItem> frame = s.equippedIn(QStringLiteral("frame"));
  // The slot is as big as a framed avatar whether a frame is worn or not, so
  // equipping one does not push the page down.
  auto* slot = new QWidget(card);
  slot->setObjectName(QStringLiteral("store_preview_avatar"));
  slot->setFixedSize(avatar->size() + QSize(2 * kPreviewRing, 2 * kPreviewRing));
  auto* slotLayout = new QHBoxLayout(slot);
  slotLayout->setContentsMargins(0, 0, 0, 0);
  slotLayout->addWidget(new FramedAvatar(avatar, frame ? std::optional<QJsonObject>(frame->data) : std::nullopt, kPreviewRing, slot),
                        0, Qt::AlignCenter);
  row->addWidget(slot);
  // The parts are given by position: name colour, badge, nameplate. The tile previews use the same
  // three places and leave two of them empty.
  const CosmeticNameLook look{equippedData(s, "namecolor"), equippedData(s, "badge"), equippedData(s, "nameplate")};
  auto* name = new StoreNameView(username_, look, std::nullopt, 16, card);
  name->setObjectName(QStringLiteral("store_preview_name"));
  row->addWidget(name, 1);
  col->addLayout(row);
  return card;
}

QWidget* StorePage::dailyCard(const StoreState& s, QWidget* parent) {
  QWidget* card = storeCard(parent, QStringLiteral("store_daily_card"));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 12, 16, 12);
  row->setSpacing(12);
  row->addWidget(materialIconLabel(QStringLiteral("card_giftcard"), 26, kBrand(), card));
  auto* texts = new QVBoxLayout;
  auto* title = new QLabel(storeText("store_daily_reward"), card);
  title->setTextFormat(Qt::PlainText);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  texts->addWidget(title);
  const QString streak = dailyStreakLine(s.wallet.streak);
  if (!streak.isEmpty()) {
    QLabel* line = mutedLabel(streak, card);
    line->setObjectName(QStringLiteral("store_streak"));
    texts->addWidget(line);
  }
  row->addLayout(texts, 1);
  // A claimable reward wins over a known next time, so the button shows even while nextDailyAt is
  // set.
  if (s.wallet.canClaimDaily) {
    auto* claim = new QPushButton(materialIcon(QStringLiteral("redeem"), currentTheme().onBrand, 18),
                                  storeText("store_claim"), card);
    claim->setObjectName(QStringLiteral("store_claim"));
    claim->setCursor(Qt::PointingHandCursor);
    if (claimBusy_) markBusy(claim);
    connect(claim, &QPushButton::clicked, this, &StorePage::claim);
    row->addWidget(claim);
  } else if (!s.wallet.nextDailyAt) {
    QLabel* already = mutedLabel(storeText("store_daily_already"), card);
    already->setObjectName(QStringLiteral("store_daily_already"));
    row->addWidget(already);
  } else {
    QPointer<StorePage> self(this);
    const QDateTime target = *s.wallet.nextDailyAt;
    row->addWidget(new DailyCountdown(target, [self, target] {
      if (!self) return;
      // Noted before resync, whose reply rebuilds this card. If the service still names the same
      // time, the new countdown is told that it has already run; a later time compares unequal and
      // is passed as not yet run.
      self->countdownRan_ = target;
      self->controller_->resync();
    }, countdownRan_ == target, card));
  }
  return card;
}

QWidget* StorePage::categoryChips(QWidget* parent) {
  auto* chips = new QWidget(parent);
  chips->setObjectName(QStringLiteral("store_categories"));
  auto* row = new CenteredFlowLayout(8, chips, false);
  row->setContentsMargins(0, 0, 0, 0);
  for (const QString& category : storeCategories()) {
    const QString key = categoryTextKey(category);
    auto* chip = new QPushButton(L10n::t(key), chips);
    chip->setObjectName(key);
    chip->setCheckable(true);
    chip->setChecked(category == category_);
    chip->setCursor(Qt::PointingHandCursor);
    // The marked look has no border: each chip keeps the size of its
    // outlined look, so the row does not move when the selection does.
    setButtonVariant(chip, ButtonVariant::outlined);
    // Applies the style first, as a size hint taken before polishing could miss the padding and
    // font of the outlined look.
    chip->ensurePolished();
    const QSize steady = chip->sizeHint();
    if (category == category_) setButtonVariant(chip, ButtonVariant::filled);
    chip->setFixedSize(steady);
    connect(chip, &QPushButton::clicked, this, [this, category] { selectCategory(category); });
    row->addWidget(chip);
  }
  return chips;
}

QWidget* StorePage::itemGrid(const StoreState& s, QWidget* parent) {
  const QList<CosmeticItem> items = s.byCategory(category_);
  if (items.isEmpty()) {
    QLabel* empty = mutedLabel(storeText("store_empty"), parent);
    empty->setObjectName(QStringLiteral("store_empty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setMinimumHeight(120);
    return empty;
  }
  const int columns = columns_;
  // Rounds up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows, the last with one tile.
  const int rows = static_cast<int>((items.size() + columns - 1) / columns);
  // Rows of tiles are built only as the view comes near them.
  auto* grid = new LazyRowList(rows, [this, items, columns](int r, QWidget* list) -> QWidget* {
    auto* line = new QWidget(list);
    auto* cells = new QHBoxLayout(line);
    cells->setContentsMargins(0, 0, 0, 12);
    cells->setSpacing(12);
    for (int c = 0; c < columns; ++c) {
      const qsizetype i = qsizetype(r) * columns + c;
      if (i < items.size()) {
        cells->addWidget(itemTile(items[i], line), 1);
      } else {
        // Fills the free cells of the last row with the same stretch as a tile: for 7 items in 3
        // columns, indexes 7 and 8 lie past the end, and the tile at 6 does not spread over the
        // whole row.
        cells->addStretch(1);
      }
    }
    return line;
  }, false, QMargins());
  grid->setObjectName(QStringLiteral("store_grid"));
  return grid;
}

QWidget* StorePage::itemPreview(const CosmeticItem& item, QWidget* parent) {
  const QString name = username_.isEmpty() ? QStringLiteral("Aa") : username_;
  const QString& c = item.category;
  if (c == QLatin1String("namecolor")) {
    // Just the item's own part is filled in, so the tile shows this item without what the user
    // already wears.
    return new StoreNameView(name, CosmeticNameLook{item.data, {}, {}}, std::nullopt, 15, parent);
  }
  if (c == QLatin1String("badge")) {
    const QJsonValue emoji = item.data.value(QStringLiteral("emoji"));
    // The medal is for a missing "emoji" alone; one that is present but not a string gives an
    // empty text.
    auto* l = new QLabel(emoji.isUndefined() ? QStringLiteral("🏅") : emoji.toString(), parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(34);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
  }
  if (c == QLatin1String("frame")) {
    // No picture path is passed, so frame tiles show the initial even when the preview card has an
    // avatar picture.
    auto* avatar = new CircleAvatar(26, avatarFallbackColour(), QString(), avatarInitial(name), 22);
    auto* framed = new FramedAvatar(avatar, item.data, 3, parent);
    return framed;
  }
  if (c == QLatin1String("banner")) {
    auto* box = new StoreFillBox(item.data, parent);
    box->setMinimumHeight(60);
    return box;
  }
  if (c == QLatin1String("nameplate")) {
    auto* box = new QWidget(parent);
    auto* lay = new QHBoxLayout(box);
    lay->addStretch(1);
    auto* plate = new StoreNameView(name, CosmeticNameLook{{}, {}, item.data}, QColor(Qt::white), 14, box);
    // Undoes the expanding policy of the constructor, so the plate hugs the name and the stretches
    // centre it.
    plate->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A name that wants 210 pixels is held to 160; one that wants 90 keeps 90.
    plate->setFixedWidth(std::min(plate->sizeHint().width(), 160));
    lay->addWidget(plate);
    lay->addStretch(1);
    return box;
  }
  return materialIconLabel(QStringLiteral("help_outline"), 32, currentTheme().onSurfaceVariant, parent);
}

QWidget* StorePage::itemTile(const CosmeticItem& item, QWidget* parent) {
  const Theme& theme = currentTheme();
  auto* tile = new QWidget(parent);
  // Named by its item: when the grid is built anew after a buy or an equip,
  // the focus finds this item's button again by name, not the first tile's.
  tile->setObjectName(QStringLiteral("store_tile_") + item.id);
  tile->setProperty("itemId", item.id);
  // The style rule selects by this property. The object name differs from item to item, and the
  // children lack the property, so the rule passes them by.
  tile->setProperty("storeTile", true);
  tile->setAttribute(Qt::WA_StyledBackground);
  tile->setFixedHeight(kStoreTileHeight);
  tile->setStyleSheet(QStringLiteral("[storeTile=\"true\"]{background:%1;border-radius:12px;border:%2;}")
                          .arg(theme.surface.name(),
                               item.equipped ? QStringLiteral("2px solid ") + kBrand().name() : QStringLiteral("none")));
  auto* col = new QVBoxLayout(tile);
  col->setContentsMargins(12, 12, 12, 12);
  col->setSpacing(6);
  col->addStretch(1);
  col->addWidget(itemPreview(item, tile), 0, Qt::AlignHCenter);
  col->addStretch(1);
  auto* name = new QLabel(tile);
  name->setTextFormat(Qt::PlainText);
  name->setText(name->fontMetrics().elidedText(L10n::t(item.name), Qt::ElideRight, 200));
  name->setObjectName(QStringLiteral("store_tile_name"));
  col->addWidget(name);
  auto* price = new QHBoxLayout;
  price->setSpacing(4);
  if (item.premiumOnly) {
    price->addWidget(materialIconLabel(QStringLiteral("workspace_premium"), 16, QColor::fromRgba(brand::kGold), tile));
    price->addWidget(mutedLabel(storeText("store_with_premium"), tile));
  } else {
    price->addWidget(materialIconLabel(QStringLiteral("monetization_on"), 16, QColor::fromRgba(brand::kGold), tile));
    auto* amount = new QLabel(tile);
    amount->setTextFormat(Qt::PlainText);
    amount->setText(QString::number(item.price));
    price->addWidget(amount);
  }
  price->addStretch(1);
  if (item.owned) price->addWidget(mutedLabel(storeText("store_owned"), tile));
  col->addLayout(price);

  auto* action = new QPushButton(tile);
  action->setObjectName(QStringLiteral("store_tile_action"));
  action->setCursor(Qt::PointingHandCursor);
  const QString id = item.id;
  const QString category = item.category;
  // The four cases run from not owned to worn: buy, get premium, equip, take off. An item that is
  // owned is handled as such even when it is premiumOnly.
  if (!item.owned && !item.premiumOnly) {
    action->setText(storeText("store_buy"));
    // The buy buttons all read alike, so the name and price tell them apart for assistive tools.
    action->setAccessibleDescription(L10n::t(item.name) + QStringLiteral(", ") + QString::number(item.price));
    connect(action, &QPushButton::clicked, this, [this, id] { buy(id); });
  } else if (!item.owned) {
    action->setText(storeText("store_get_premium"));
    setButtonVariant(action, ButtonVariant::outlined);
    const QString gold = QColor::fromRgba(brand::kGold).name();
    action->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:1px solid %1;}").arg(gold));
    // Without a handler the button would do nothing, so it is hidden.
    action->setVisible(static_cast<bool>(openPremium_));
    connect(action, &QPushButton::clicked, this, [this] {
      if (openPremium_) openPremium_();
    });
  } else if (!item.equipped) {
    action->setText(storeText("store_equip"));
    setButtonVariant(action, ButtonVariant::outlined);
    connect(action, &QPushButton::clicked, this, [this, category, id] { equip(category, id, id); });
  } else {
    action->setText(storeText("store_equipped"));
    action->setIcon(materialIcon(QStringLiteral("check"), kBrand(), 16));
    setPlainToolTip(action, storeText("store_unequip"));
    setButtonVariant(action, ButtonVariant::outlined);
    // The empty id takes the category off, while the third argument still names this item, so its
    // own button turns busy.
    connect(action, &QPushButton::clicked, this, [this, category, id] { equip(category, QString(), id); });
  }
  // Rebuilt tiles pick up the busy look here, so it survives rebuilds caused by other actions.
  if (busyItems_.contains(id)) markBusy(action);
  col->addWidget(action);
  return tile;
}

void StorePage::buy(const QString& itemId) {
  if (busyItems_.contains(itemId)) return;
  busyItems_.insert(itemId);
  rebuild();
  QPointer<StorePage> self(this);
  auto controller = controller_;
  // The lambda takes its values as parameters, because a coroutine copies those into its frame,
  // while captures would vanish with the temporary lambda. Holding the controller keeps it alive
  // until the reply, even if the page is closed.
  [](QPointer<StorePage> self, std::shared_ptr<CosmeticsStoreController> controller, QString id) -> QCoro::Task<> {
    QCoro::Task<int> request = controller->buy(id);
    const int status = co_await request;
    if (!self) co_return;
    // On success the controller's own change has already rebuilt the page with the item still
    // busy; clearing the mark takes a second rebuild.
    self->busyItems_.remove(id);
    self->rebuild();
    if (status == 200) {
      showSnack(self, storeText("store_bought"));
    } else if (status == 402) {
      showSnack(self, storeText("store_insufficient"));
    } else if (status != 409) {
      // Statuses other than 200, 402 and 409 land here, 0 for a failed transport included; 409
      // gets no message, as the controller answers it with a resync.
      showApiError(self, status);
    }
  }(self, controller, itemId);
}

// busyId is apart from itemId because taking an item off sends an empty id, which could not mark a
// tile.
void StorePage::equip(const QString& category, const QString& itemId, const QString& busyId) {
  if (busyItems_.contains(busyId)) return;
  busyItems_.insert(busyId);
  rebuild();
  QPointer<StorePage> self(this);
  [](QPointer<StorePage> self, std::shared_ptr<CosmeticsStoreController> controller, QString category, QString id,
     QString busy) -> QCoro::Task<> {
    QCoro::Task<int> request = controller->equip(category, id);
    const int status = co_await request;
    if (!self) co_return;
    self->busyItems_.remove(busy);
    self->rebuild();
    if (status != 200) showApiError(self, status);
  }(self, controller_, category, itemId, busyId);
}

void StorePage::claim() {
  if (claimBusy_) return;
  claimBusy_ = true;
  rebuild();
  QPointer<StorePage> self(this);
  [](QPointer<StorePage> self, std::shared_ptr<CosmeticsStoreController> controller) -> QCoro::Task<> {
    // Read before the request, since the success message is given the balances from both before
    // and after the claim.
    const qint64 before = balanceOf(controller, 0);
    QCoro::Task<int> request = controller->claimDaily();
    const int status = co_await request;
    if (!self) co_return;
    self->claimBusy_ = false;
    self->rebuild();
    if (status == 200) {
      // With 100 before and 150 now, the message gets both. If the state is not loaded at this
      // point, `before` is passed twice and the message sees no gain.
      showSnack(self, dailyClaimedMessage(before, balanceOf(controller, before)));
    } else if (status == 429) {
      showSnack(self, storeText("store_daily_already"));
    } else {
      showApiError(self, status);
    }
  }(self, controller_);
}

}  // namespace tavrune
