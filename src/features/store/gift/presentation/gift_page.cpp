#include "features/store/gift/presentation/gift_page.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/json/json_read.h"
#include "core/server/server_config.h"
#include "features/store/gift/gift_providers.h"
#include "shared/theme/brand.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/theme.h"
#include "shared/views/safe_launch.h"
#include "shared/widgets/lazy_row_list.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/plain_tooltip.h"
#include "shared/widgets/snack_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include <algorithm>

namespace tavrune {

namespace {

QString giftText(const char* key) { return L10n::t(QString::fromLatin1(key)); }

QLabel* giftLabel(const QString& text, QWidget* parent, bool muted = false, bool bold = false) {
  auto* l = new QLabel(parent);
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  l->setText(text);
  if (muted) l->setStyleSheet(QStringLiteral("color:%1;").arg(currentTheme().onSurfaceVariant.name()));
  if (bold) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}

QWidget* giftCard(const QString& name, QWidget* parent) {
  auto* card = new QWidget(parent);
  card->setObjectName(name);
  card->setAttribute(Qt::WA_StyledBackground);
  card->setStyleSheet(QStringLiteral("#%1{background:%2;border-radius:12px;}").arg(name, currentTheme().surface.name()));
  return card;
}

// The message of a failed redeem for the reply's "error".
QString redeemErrorText(const QJsonObject& reply) {
  const QString error = json::text(reply.value(QStringLiteral("error")));
  if (error == QLatin1String("used")) return giftText("gift_err_used");
  if (error == QLatin1String("expired")) return giftText("gift_err_expired");
  if (error == QLatin1String("self")) return giftText("gift_err_self");
  if (error == QLatin1String("not_found")) return giftText("gift_err_notfound");
  return giftText("gift_err_generic");
}

QCoro::Task<> loadGiftCodes(QPointer<GiftPage> page, std::shared_ptr<GetOwnGiftCodes> useCase,
                            std::function<void(const QList<QJsonObject>&)> show) {
  QCoro::Task<Result<QList<QJsonObject>>> request = useCase->call(NoParams{});
  const Result<QList<QJsonObject>> r = co_await request;
  if (!page || r.isLeft()) co_return;
  show(r.value());
}

}  // namespace

GiftPage::GiftPage(ProviderContainer& container, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("gift_page"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(pushedPageBar(giftText("gift_title"), this, [onBack] {
    if (onBack) onBack();
  }));
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("gift_scroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget(scroll_);
  column_ = new QVBoxLayout(body);
  column_->setContentsMargins(16, 16, 16, 24);
  column_->setSpacing(16);

  QWidget* redeemCard = giftCard(QStringLiteral("gift_redeem_card"), body);
  auto* r = new QVBoxLayout(redeemCard);
  r->setContentsMargins(16, 14, 16, 16);
  r->addWidget(giftLabel(QStringLiteral("🎁 ") + giftText("gift_redeem_title"), redeemCard, false, true));
  r->addWidget(giftLabel(giftText("gift_redeem_hint"), redeemCard, true));
  field_ = new QLineEdit(redeemCard);
  field_->setObjectName(QStringLiteral("gift_code_field"));
  field_->setPlaceholderText(QStringLiteral("XXXX-XXXX-XXXX-XXXX"));
  field_->setInputMethodHints(Qt::ImhUppercaseOnly);
  connect(field_, &QLineEdit::returnPressed, this, &GiftPage::redeem);
  r->addWidget(field_);
  redeemButton_ = new QPushButton(giftText("gift_redeem_btn"), redeemCard);
  redeemButton_->setObjectName(QStringLiteral("gift_redeem"));
  connect(redeemButton_, &QPushButton::clicked, this, &GiftPage::redeem);
  r->addWidget(redeemButton_);
  message_ = giftLabel(QString(), redeemCard);
  message_->setObjectName(QStringLiteral("gift_message"));
  message_->setAlignment(Qt::AlignHCenter);
  message_->hide();
  r->addWidget(message_);
  column_->addWidget(redeemCard);

  QWidget* buyCard = giftCard(QStringLiteral("gift_buy_card"), body);
  auto* b = new QVBoxLayout(buyCard);
  b->setContentsMargins(16, 14, 16, 16);
  b->addWidget(giftLabel(giftText("gift_buy_title"), buyCard, false, true));
  b->addWidget(giftLabel(giftText("gift_buy_hint"), buyCard, true));
  auto* buttons = new QHBoxLayout;
  month_ = new QPushButton(giftText("gift_buy_month"), buyCard);
  month_->setObjectName(QStringLiteral("gift_buy_month"));
  setButtonVariant(month_, ButtonVariant::outlined);
  connect(month_, &QPushButton::clicked, this, [this] { buy(30); });
  year_ = new QPushButton(giftText("gift_buy_year"), buyCard);
  year_->setObjectName(QStringLiteral("gift_buy_year"));
  connect(year_, &QPushButton::clicked, this, [this] { buy(365); });
  buttons->addWidget(month_, 1);
  buttons->addWidget(year_, 1);
  b->addLayout(buttons);
  column_->addWidget(buyCard);
  column_->addWidget(giftLabel(giftText("gift_how"), body, true));
  column_->addStretch(1);
  scroll_->setWidget(body);
  outer->addWidget(scroll_, 1);

  QPointer<GiftPage> self(this);
  loadGiftCodes(self, container_.read(getOwnGiftCodesUseCaseProvider), [self](const QList<QJsonObject>& codes) {
    if (self) self->showCodes(codes);
  });
}

QString GiftPage::message() const { return message_->isVisible() || !message_->text().isEmpty() ? message_->text() : QString(); }

void GiftPage::setBusy(bool busy) {
  busy_ = busy;
  redeemButton_->setEnabled(!busy);
  redeemButton_->setText(busy ? QStringLiteral("…") : giftText("gift_redeem_btn"));
  month_->setEnabled(!busy);
  year_->setEnabled(!busy);
}

void GiftPage::showCodes(const QList<QJsonObject>& codes) {
  delete codes_;
  codes_ = nullptr;
  QList<QJsonObject> open;
  for (const QJsonObject& c : codes) {
    if (!json::isTrue(c.value(QStringLiteral("redeemed")))) open.append(c);
  }
  if (open.isEmpty()) return;
  codes_ = new QWidget(column_->parentWidget());
  codes_->setObjectName(QStringLiteral("gift_my_codes"));
  auto* list = new QVBoxLayout(codes_);
  list->setContentsMargins(0, 0, 0, 0);
  list->addWidget(giftLabel(giftText("gift_my_codes"), codes_, false, true));
  // Built as the view comes near them: a reply may list any number.
  auto* rows = new LazyRowList(
      int(open.size()), [this, open](int i, QWidget* block) { return codeRow(open.at(i), block); }, false, QMargins(),
      std::max(0, list->spacing()));
  list->addWidget(rows);
  rows->attach(scroll_);
  column_->insertWidget(column_->count() - 1, codes_);
}

QWidget* GiftPage::codeRow(const QJsonObject& c, QWidget* parent) {
  const QString code = json::text(c.value(QStringLiteral("code")));
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("gift_code_row"));
  auto* line = new QHBoxLayout(row);
  line->addWidget(materialIconLabel(QStringLiteral("card_giftcard"), 22, kBrand(), row));
  auto* texts = new QVBoxLayout;
  texts->addWidget(giftLabel(code, row, false, true));
  texts->addWidget(giftLabel(QString::number(json::toInt(c.value(QStringLiteral("days")))) + QLatin1Char(' ') +
                                 giftText("gift_days"),
                             row, true));
  line->addLayout(texts, 1);
  auto* copy = shellIconButton(QStringLiteral("content_copy"), giftText("copy"), row, 18);
  copy->setObjectName(QStringLiteral("gift_code_copy"));
  connect(copy, &QToolButton::clicked, this, [this, code] {
    QApplication::clipboard()->setText(code);
    showSnack(this, giftText("gift_copied"));
  });
  line->addWidget(copy);
  return row;
}

void GiftPage::redeem() {
  const QString code = field_->text().trimmed();
  if (code.isEmpty() || busy_) return;
  setBusy(true);
  message_->clear();
  message_->hide();
  QPointer<GiftPage> self(this);
  [](QPointer<GiftPage> self, std::shared_ptr<RedeemGiftCode> useCase, QString code) -> QCoro::Task<> {
    QCoro::Task<Result<PostJsonResult>> request = useCase->call(code);
    const Result<PostJsonResult> r = co_await request;
    if (!self) co_return;
    const PostJsonResult reply = r.isRight() ? r.value() : PostJsonResult{};
    if (reply.status >= 200 && reply.status < 300) {
      const qint64 days = json::toInt(reply.json.value(QStringLiteral("days")));
      self->message_->setText(giftText("gift_redeemed") + QStringLiteral(" (+") + QString::number(days) +
                              QLatin1Char(' ') + giftText("gift_days") + QLatin1Char(')'));
      self->field_->clear();
    } else {
      self->message_->setText(redeemErrorText(reply.json));
    }
    self->message_->show();
    self->setBusy(false);
  }(self, container_.read(redeemGiftCodeUseCaseProvider), code);
}

void GiftPage::buy(int days) {
  if (busy_) return;
  setBusy(true);
  QPointer<GiftPage> self(this);
  [](QPointer<GiftPage> self, std::shared_ptr<StartGiftCheckout> useCase, int days) -> QCoro::Task<> {
    QCoro::Task<Result<PostJsonResult>> request = useCase->call(days);
    const Result<PostJsonResult> r = co_await request;
    if (!self) co_return;
    const PostJsonResult reply = r.isRight() ? r.value() : PostJsonResult{};
    if (reply.status >= 200 && reply.status < 300) {
      const QJsonValue url = reply.json.value(QStringLiteral("url"));
      if (url.isString() && !url.toString().isEmpty()) {
        // A payment page goes to the browser only from a host the settings name.
        if (!ServerConfig::isPaymentAddress(url.toString()) || !safeLaunch(url.toString())) {
          showSnack(self, giftText("gift_buy_failed"));
        }
      }
    } else if (reply.status == 503) {
      showSnack(self, giftText("gift_buy_soon"));
    } else {
      showSnack(self, giftText("gift_buy_failed"));
    }
    self->setBusy(false);
  }(self, container_.read(startGiftCheckoutUseCaseProvider), days);
}

}  // namespace tavrune
