#include "features/voice/calls/presentation/views/incoming_call_banner.h"

#include "core/app_kernel/l10n.h"
#include "core/call/call_service.h"
#include "core/di/kept_value.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/error/ignore_errors.h"
#include "features/voice/voice/presentation/widgets/voice_control_button.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/plain_tooltip.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrune {

namespace {

CallService* callsFromProvider() {
  if (hasAppContainer()) return keptValue(appContainer(), callServiceProvider);
  return &CallService::instance();
}

// The signed-in user's name, "" when nobody is.
QString bannerOwnName() {
  if (!hasAppContainer()) return {};
  return appContainer().read(sessionUsernameProvider)->value().value_or(QString());
}

// One line, cut with an ellipsis to the width it gets.
class CallerNameLabel : public QLabel {
 public:
  CallerNameLabel(const QString& name, QWidget* parent) : QLabel(name, parent) {
    setTextFormat(Qt::PlainText);
    setPlainToolTip(this, name);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const QRect r = contentsRect();
    p.drawText(r, static_cast<int>(Qt::AlignVCenter | Qt::AlignLeading),
               fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
  }
};

}  // namespace

IncomingCallBanner::IncomingCallBanner(QWidget* parent, CallService* calls)
    : WindowLayer(parent), calls_(calls ? calls : callsFromProvider()) {
  setObjectName(QStringLiteral("incoming_call_banner"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  if (calls_) connect(calls_, &CallService::changed, this, &IncomingCallBanner::rebuild);
  rebuild();
}

void IncomingCallBanner::rebuild() {
  const std::optional<DirectCall> ringing = calls_ ? calls_->incoming() : std::nullopt;
  const QString caller = ringing ? ringing->from : QString();
  if (!ringing || caller_ != caller || !card_) {
    delete card_;
    card_ = nullptr;
    name_ = nullptr;
    caller_ = caller;
    if (ringing) buildCard();
  }
  if (card_) {
    const bool busy = calls_->busy();
    for (auto* button : card_->findChildren<VoiceControlButton*>()) button->setEnabled(!busy);
    card_->findChild<QLabel*>(QStringLiteral("call_banner_kind"))
        ->setText(t(ringing->isGroup() ? QStringLiteral("call_incoming_group") : QStringLiteral("call_incoming")));
  }
  relayout();
}

void IncomingCallBanner::buildCard() {
  const Theme& theme = currentTheme();
  card_ = new QWidget(this);
  card_->setObjectName(QStringLiteral("call_banner_card"));
  card_->setAttribute(Qt::WA_StyledBackground);
  card_->setStyleSheet(QStringLiteral("QWidget#call_banner_card { background: %1; border-radius: 14px; }")
                           .arg(theme.dark ? QStringLiteral("#2B2D31") : QStringLiteral("#FFFFFF")));
  auto* shadow = new QGraphicsDropShadowEffect(card_);
  shadow->setBlurRadius(18);
  shadow->setOffset(0, 3);
  shadow->setColor(QColor(0, 0, 0, 110));
  card_->setGraphicsEffect(shadow);

  auto* row = new QHBoxLayout(card_);
  row->setContentsMargins(14, 10, 10, 10);
  row->setSpacing(12);
  auto* icon = new QLabel(card_);
  icon->setPixmap(materialIcon(QStringLiteral("phone_in_talk"), QColor(0x23, 0xA5, 0x5A), 26).pixmap(26, 26));
  row->addWidget(icon, 0, Qt::AlignVCenter);

  auto* column = new QVBoxLayout();
  column->setSpacing(2);
  name_ = new CallerNameLabel(caller_, card_);
  name_->setObjectName(QStringLiteral("call_banner_caller"));
  QFont bold = name_->font();
  bold.setBold(true);
  name_->setFont(bold);
  name_->setMinimumWidth(40);
  name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  column->addWidget(name_);
  auto* kind = new QLabel(card_);
  kind->setObjectName(QStringLiteral("call_banner_kind"));
  setTextColor(kind, theme.dark ? QColor(0xB5, 0xBA, 0xC1) : QColor(0x5C, 0x5E, 0x66));
  column->addWidget(kind);
  row->addLayout(column, 1);

  auto* decline = new VoiceControlButton(QStringLiteral("call_banner_decline"), t(QStringLiteral("call_decline")),
                                         VoiceControlButton::Tone::Red, card_);
  decline->setLook(QStringLiteral("call_end"), false);
  connect(decline, &QAbstractButton::clicked, this, [this] {
    if (calls_) calls_->decline();
  });
  row->addWidget(decline, 0, Qt::AlignVCenter);
  auto* accept = new VoiceControlButton(QStringLiteral("call_banner_accept"), t(QStringLiteral("call_accept")),
                                        VoiceControlButton::Tone::Normal, card_);
  accept->setLook(QStringLiteral("call"), true);
  accept->setCheckable(false);
  connect(accept, &QAbstractButton::clicked, this, &IncomingCallBanner::accept);
  row->addWidget(accept, 0, Qt::AlignVCenter);

  layout()->addWidget(card_);
  card_->show();
}

void IncomingCallBanner::accept() {
  if (!calls_) return;
  // A failed accept only drops the ring: the card says nothing of it.
  ignoreErrors([](QCoro::Task<std::optional<QString>> task) -> QCoro::Task<> {
    co_await task;
  }(calls_->accept(bannerOwnName())));
}

QRect IncomingCallBanner::layerRect(const QRect& area) const {
  if (!card_) return {};
  const int width = std::min(kMaxCardWidth, area.width() - 4 * kMargin) + 2 * kMargin;
  const int height = card_->sizeHint().height() + 2 * kMargin;
  return QRect(area.x() + (area.width() - width) / 2, area.y(), width, height);
}

}  // namespace tavrune
