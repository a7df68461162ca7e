#include "features/store/quests/presentation/pages/quests_page.h"

#include "core/app_kernel/l10n.h"
#include "features/store/quests/presentation/controllers/quests_controller.h"
#include "features/store/quests/presentation/pages/quest_texts.h"
#include "features/store/referrals/presentation/widgets/referral_card.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/theme.h"
#include "shared/views/load_failed_view.h"
#include "shared/views/loading_view.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/lazy_row_list.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/plain_tooltip.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/spinner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace tavrune {

namespace {

const QColor kQuestGreen(0xFF3BD17F);
constexpr int kQuestListWidth = 560;

QString questText(const char* key) { return L10n::t(QString::fromLatin1(key)); }

QLabel* questMuted(const QString& text, QWidget* parent) {
  QLabel* label = plainLabel(text, parent);
  label->setStyleSheet(QStringLiteral("color:%1;").arg(currentTheme().onSurfaceVariant.name()));
  return label;
}

QProgressBar* questBar(double fraction, const QColor& colour, QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  bar->setObjectName(QStringLiteral("quest_progress"));
  bar->setRange(0, 1000);
  bar->setValue(int(fraction * 1000));
  bar->setTextVisible(false);
  bar->setFixedHeight(6);
  bar->setStyleSheet(QStringLiteral("QProgressBar{max-height:6px;border-radius:3px;}"
                                    "QProgressBar::chunk{background:%1;border-radius:3px;}")
                         .arg(colour.name()));
  return bar;
}

}  // namespace

QuestsPage::QuestsPage(std::shared_ptr<QuestsController> controller, std::shared_ptr<ReferralsController> referrals,
                       std::function<void()> onBack, std::function<void(const QString&)> openPremium, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)), onBack_(std::move(onBack)), openPremium_(std::move(openPremium)) {
  setObjectName(QStringLiteral("quests_page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QWidget* bar = appBar(questText("quests_title"), true, this, [this] {
    if (onBack_) onBack_();
  });
  // A pointer cannot pull the list down: the refresh is a button and F5.
  auto* refresh = new QToolButton(bar);
  refresh->setObjectName(QStringLiteral("quests_refresh"));
  refresh->setIcon(materialIcon(QStringLiteral("refresh"), currentTheme().appBarForeground, 22));
  setPlainToolTip(refresh, questText("refresh"));
  refresh->setAccessibleName(questText("refresh"));
  refresh->setAutoRaise(true);
  connect(refresh, &QToolButton::clicked, this, [this] { controller_->resync(); });
  qobject_cast<QHBoxLayout*>(bar->layout())->addWidget(refresh);
  auto* refreshKey = new QShortcut(QKeySequence::Refresh, this, [this] { controller_->resync(); });
  refreshKey->setContext(Qt::WidgetWithChildrenShortcut);
  column->addWidget(bar);
  if (referrals) {
    // The card shows and hides itself; the holder only carries it from one
    // list to the next, so moving never decides whether it shows.
    referralCard_ = new QWidget(this);
    referralCard_->setObjectName(QStringLiteral("quests_referral_slot"));
    auto* holder = new QVBoxLayout(referralCard_);
    holder->setContentsMargins(0, 0, 0, 0);
    auto* card = new ReferralCard(std::move(referrals), referralCard_);
    // The card makes its content anew as its figures come, after the list.
    card->installEventFilter(this);
    holder->addWidget(card);
  }
  connect(controller_.get(), &NotifierBase::changed, this, &QuestsPage::rebuild);
  rebuild();
}

QuestsPage::~QuestsPage() = default;

void QuestsPage::rebuild() {
  const AsyncValue<QuestBoard>& state = controller_->state();
  int keep = 0;
  int keepBuilt = 0;
  if (auto* scroll = qobject_cast<QScrollArea*>(body_)) {
    keep = scroll->verticalScrollBar()->value();
    if (auto* rows = scroll->findChild<LazyRowList*>(QStringLiteral("quests_rows"))) keepBuilt = rows->built();
  }
  // The card lives on with the page, whatever list holds it.
  if (referralCard_) referralCard_->setParent(this);
  delete body_;
  body_ = nullptr;
  if (state.isLoading()) {
    body_ = loadingView(this);
  } else if (state.hasError()) {
    QPointer<QuestsPage> self(this);
    body_ = loadFailedView([self] {
      if (self) self->controller_->reload();
    }, this, QStringLiteral("quests_load_failed"));
  } else {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("quests_scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(boardView(state.value(), scroll));
    if (auto* rows = scroll->findChild<LazyRowList*>(QStringLiteral("quests_rows"))) {
      // A claim redraws the list: the rows the reader had reached stand again.
      rows->buildAtLeast(keepBuilt);
      rows->attach(scroll);
    }
    walkCardFirst();
    scroll->verticalScrollBar()->setValue(keep);
    body_ = scroll;
  }
  static_cast<QVBoxLayout*>(layout())->addWidget(body_, 1);
  body_->show();
}

bool QuestsPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ChildAdded && referralCard_ && referralCard_->isAncestorOf(qobject_cast<QWidget*>(watched))) {
    QMetaObject::invokeMethod(this, &QuestsPage::walkCardFirst, Qt::QueuedConnection);
  }
  return QWidget::eventFilter(watched, event);
}

void QuestsPage::walkCardFirst() {
  // The card was made before the list it moves into, so the keys would reach
  // it last: the list's other parts follow it, in the order they were made.
  QWidget* list = findChild<QWidget*>(QStringLiteral("quests_list"));
  if (!referralCard_ || !list) return;
  const auto takesKeys = [](const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) != 0; };
  QWidget* previous = nullptr;
  for (QWidget* w : referralCard_->findChildren<QWidget*>()) {
    if (takesKeys(w)) previous = w;
  }
  if (!previous) return;
  for (QWidget* w : list->findChildren<QWidget*>()) {
    if (w == referralCard_ || referralCard_->isAncestorOf(w) || !takesKeys(w)) continue;
    QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

QWidget* QuestsPage::boardView(const QuestBoard& board, QWidget* parent) {
  auto* outer = new QWidget(parent);
  auto* row = new QHBoxLayout(outer);
  row->setContentsMargins(16, 16, 16, 24);
  auto* list = new QWidget(outer);
  list->setObjectName(QStringLiteral("quests_list"));
  list->setMaximumWidth(kQuestListWidth);
  auto* col = new QVBoxLayout(list);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  if (referralCard_) {
    col->addWidget(referralCard_);
    referralCard_->show();
  }
  if (!board.premium) col->addWidget(premiumUpsell(list));
  // The headings and the quests of both periods, one row each, built as the
  // view comes near them: a reply may list any number.
  struct Entry {
    const char* heading = nullptr;
    QuestItem quest;
  };
  QList<Entry> entries;
  const QList<QuestItem> daily = board.daily();
  const QList<QuestItem> weekly = board.weekly();
  if (!daily.isEmpty()) entries.append(Entry{"quests_daily", {}});
  for (const QuestItem& q : daily) entries.append(Entry{nullptr, q});
  if (!weekly.isEmpty()) entries.append(Entry{"quests_weekly", {}});
  for (const QuestItem& q : weekly) entries.append(Entry{nullptr, q});
  if (entries.isEmpty()) {
    QLabel* empty = questMuted(questText("quests_empty"), list);
    empty->setObjectName(QStringLiteral("quests_empty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setMinimumHeight(96);
    col->addWidget(empty);
  } else {
    const bool premium = board.premium;
    auto* rows = new LazyRowList(
        int(entries.size()),
        [this, entries, premium](int i, QWidget* block) -> QWidget* {
          const Entry& entry = entries.at(i);
          if (!entry.heading) return questCard(entry.quest, premium, block);
          QLabel* h = plainLabel(questText(entry.heading), block);
          h->setObjectName(QStringLiteral("quests_section"));
          QFont f = h->font();
          f.setBold(true);
          f.setPixelSize(16);
          h->setFont(f);
          // The second period stands a little apart from the first.
          if (i > 0) h->setContentsMargins(0, 8, 0, 0);
          return h;
        },
        false, QMargins(), 10);
    rows->setObjectName(QStringLiteral("quests_rows"));
    col->addWidget(rows);
  }
  col->addStretch(1);
  row->addStretch(1);
  row->addWidget(list, 100);
  row->addStretch(1);
  return outer;
}

QWidget* QuestsPage::premiumUpsell(QWidget* parent) {
  const QColor gold = QColor::fromRgba(brand::kGold);
  auto* card = new QPushButton(parent);
  card->setObjectName(QStringLiteral("quests_premium_hint"));
  card->setAccessibleName(questText("premium"));
  card->setCursor(Qt::PointingHandCursor);
  QColor tint = gold;
  tint.setAlpha(currentTheme().dark ? 40 : 56);
  card->setStyleSheet(QStringLiteral("#quests_premium_hint{background:%1;border:1px solid %2;border-radius:12px;"
                                     "text-align:left;padding:0;}")
                          .arg(tint.name(QColor::HexArgb), gold.name()));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(14, 12, 14, 12);
  row->setSpacing(10);
  QLabel* badge = materialIconLabel(QStringLiteral("workspace_premium"), 22, gold, card);
  badge->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(badge);
  QLabel* text = plainLabel(questText("quests_premium_hint"), card);
  text->setWordWrap(true);
  text->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(text, 1);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  QLabel* chevron = materialIconLabel(rtl ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"), 20, gold, card);
  chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(chevron);
  card->setMinimumHeight(row->sizeHint().height());
  card->setVisible(static_cast<bool>(openPremium_));
  connect(card, &QPushButton::clicked, this, [this] {
    if (openPremium_) openPremium_(QStringLiteral("/premium?active=false"));
  });
  return card;
}

QWidget* QuestsPage::questCard(const QuestItem& quest, bool premium, QWidget* parent) {
  const Theme& theme = currentTheme();
  const bool locked = quest.premiumOnly && !premium;
  const bool ready = quest.completed && !quest.claimed;
  auto* card = new QWidget(parent);
  card->setObjectName(QStringLiteral("quest_card"));
  card->setProperty("questId", quest.id);
  card->setAttribute(Qt::WA_StyledBackground);
  card->setStyleSheet(QStringLiteral("#quest_card{background:%1;border-radius:12px;border:%2px solid %3;}")
                          .arg(theme.surface.name())
                          .arg(ready ? 2 : 1)
                          .arg(ready ? kQuestGreen.name() : theme.outlineVariant.name()));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(14, 12, 14, 12);
  row->setSpacing(12);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(6);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(6);
  QLabel* title = plainLabel(questTitle(quest.id), card);
  title->setObjectName(QStringLiteral("quest_title"));
  title->setWordWrap(true);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  titleRow->addWidget(title, 1);
  if (quest.premiumOnly) {
    QLabel* badge = materialIconLabel(QStringLiteral("workspace_premium"), 16, QColor::fromRgba(brand::kGold), card);
    badge->setObjectName(QStringLiteral("quest_premium_badge"));
    badge->setAccessibleName(questText("premium"));
    titleRow->addWidget(badge);
  }
  texts->addLayout(titleRow);
  texts->addWidget(questBar(quest.fraction(), quest.completed ? kQuestGreen : kBrand(), card));
  auto* caption = new QHBoxLayout;
  caption->setSpacing(4);
  QLabel* count = questMuted(QString::number(quest.progress) + QLatin1Char('/') + QString::number(quest.goal), card);
  count->setObjectName(QStringLiteral("quest_count"));
  caption->addWidget(count);
  caption->addSpacing(8);
  caption->addWidget(materialIconLabel(QStringLiteral("monetization_on"), 14, QColor::fromRgba(brand::kGold), card));
  QLabel* reward = questMuted(QString::number(quest.reward), card);
  reward->setObjectName(QStringLiteral("quest_reward"));
  caption->addWidget(reward);
  caption->addStretch(1);
  texts->addLayout(caption);
  row->addLayout(texts, 1);
  row->addWidget(claimButton(quest, locked, card), 0, Qt::AlignVCenter);
  return card;
}

QWidget* QuestsPage::claimButton(const QuestItem& quest, bool locked, QWidget* parent) {
  const QColor gold = QColor::fromRgba(brand::kGold);
  auto* button = new QPushButton(parent);
  button->setObjectName(QStringLiteral("quest_action"));
  button->setCursor(Qt::PointingHandCursor);
  if (locked) {
    button->setText(questText("quests_premium"));
    button->setIcon(materialIcon(QStringLiteral("lock"), gold, 16));
    setButtonVariant(button, ButtonVariant::outlined);
    button->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:1px solid %1;}").arg(gold.name()));
    // Without the premium page there is nowhere to go: the badge alone tells.
    button->setVisible(static_cast<bool>(openPremium_));
    connect(button, &QPushButton::clicked, this, [this] {
      if (openPremium_) openPremium_(QStringLiteral("/premium?active=false"));
    });
  } else if (quest.claimed) {
    button->setText(questText("quests_claimed"));
    // Drawn green although the button is disabled: it tells, it is not greyed out.
    const QPixmap check =
        materialIcon(QStringLiteral("check_circle"), kQuestGreen, 16).pixmap(QSize(16, 16), button->devicePixelRatioF());
    QIcon icon;
    icon.addPixmap(check, QIcon::Normal);
    icon.addPixmap(check, QIcon::Disabled);
    button->setIcon(icon);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton,QPushButton:disabled{color:%1;border:none;background:transparent;}")
                              .arg(kQuestGreen.name()));
    button->setEnabled(false);
  } else {
    button->setText(questText("quests_claim"));
    setButtonVariant(button, ButtonVariant::filled);
    button->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:#0B2A18;border:none;}"
                                         "QPushButton:disabled{background:%2;color:%3;}")
                              .arg(kQuestGreen.name(), currentTheme().outlineVariant.name(),
                                   currentTheme().onSurfaceVariant.name()));
    const QString id = quest.id;
    const bool busy = busy_.contains(id);
    button->setEnabled(quest.completed && !busy);
    button->setAccessibleName(questText("quests_claim"));
    if (busy) {
      button->setText(QString());
      auto* spin = new Spinner(14, button);
      spin->setObjectName(QStringLiteral("quest_busy"));
      auto* box = new QHBoxLayout(button);
      box->setContentsMargins(0, 0, 0, 0);
      box->addWidget(spin, 0, Qt::AlignCenter);
      button->setMinimumWidth(button->fontMetrics().horizontalAdvance(questText("quests_claim")) + 32);
    }
    connect(button, &QPushButton::clicked, this, [this, id] { claim(id); });
  }
  return button;
}

void QuestsPage::claim(const QString& questId) {
  if (busy_.contains(questId)) return;
  busy_.insert(questId);
  rebuild();
  QPointer<QuestsPage> self(this);
  [](QPointer<QuestsPage> self, std::shared_ptr<QuestsController> controller, QString id) -> QCoro::Task<> {
    QCoro::Task<QuestClaim> request = controller->claim(id);
    const QuestClaim claimed = co_await request;
    if (!self) co_return;
    self->busy_.remove(id);
    self->rebuild();
    showSnack(self, questClaimMessage(claimed), std::nullopt, 2000);
  }(self, controller_, questId);
}

}  // namespace tavrune
