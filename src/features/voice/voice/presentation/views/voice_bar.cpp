#include "features/voice/voice/presentation/views/voice_bar.h"

#include "core/app_kernel/l10n.h"
#include "core/error/ignore_errors.h"
#include "core/realtime/gateway_client.h"
#include "core/router/route_table.h"
#include "core/voice_session/voice_session.h"
#include "features/voice/voice/presentation/pages/voice_room_page.h"
#include "shared/theme/brand.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/a11y/accessible_control.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/plain_tooltip.h"

#include "shared/widgets/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrune {

namespace {

QToolButton* voiceBarButton(const QString& name, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setAutoRaise(true);
  b->setIconSize(QSize(20, 20));
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

}  // namespace

VoiceBar::VoiceBar(VoiceSession& session, GatewayClient* gateway, OpenRoom openRoom, QWidget* parent)
    : QWidget(parent), session_(&session), gateway_(gateway), openRoom_(std::move(openRoom)) {
  setObjectName(QStringLiteral("voiceBar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 6, 6, 6);
  row->setSpacing(4);

  tapArea_ = new QWidget(this);
  tapArea_->setObjectName(QStringLiteral("voiceBarOpen"));
  tapArea_->installEventFilter(this);
  auto* tapRow = new QHBoxLayout(tapArea_);
  tapRow->setContentsMargins(0, 0, 0, 0);
  tapRow->setSpacing(8);
  auto* iconColumn = new QVBoxLayout();
  iconColumn->setSpacing(0);
  statusIcon_ = materialIconLabel(QStringLiteral("graphic_eq"), 18, Qt::white, tapArea_);
  ping_ = new QLabel(tapArea_);
  ping_->setObjectName(QStringLiteral("voiceBarPing"));
  ping_->setTextFormat(Qt::PlainText);
  QFont small = ping_->font();
  small.setPixelSize(9);
  ping_->setFont(small);
  iconColumn->addWidget(statusIcon_, 0, Qt::AlignHCenter);
  iconColumn->addWidget(ping_, 0, Qt::AlignHCenter);
  tapRow->addLayout(iconColumn);
  auto* lines = new QVBoxLayout();
  lines->setSpacing(0);
  // The room's status and place run long in a narrow pane: cut with "…".
  status_ = new ElidedLabel(QString(), tapArea_);
  status_->setObjectName(QStringLiteral("voiceBarStatus"));
  status_->setTextFormat(Qt::PlainText);
  QFont bold = status_->font();
  bold.setBold(true);
  bold.setPixelSize(13);
  status_->setFont(bold);
  status_->setStyleSheet(QStringLiteral("color:white;"));
  // Long guild and channel names end in an ellipsis beside the buttons.
  place_ = new ElidedLabel(QString(), tapArea_);
  place_->setObjectName(QStringLiteral("voiceBarPlace"));
  place_->setTextFormat(Qt::PlainText);
  QFont placeFont = place_->font();
  placeFont.setPixelSize(11);
  place_->setFont(placeFont);
  place_->setStyleSheet(QStringLiteral("color:rgba(255,255,255,200);"));
  // The guild and channel names are often Latin on an Arabic page: both lines start beside the icon.
  alignWithLayout(status_);
  alignWithLayout(place_);
  lines->addWidget(status_);
  lines->addWidget(place_);
  tapRow->addLayout(lines, 1);
  row->addWidget(tapArea_, 1);

  mic_ = voiceBarButton(QStringLiteral("voiceBarMic"), this);
  deafen_ = voiceBarButton(QStringLiteral("voiceBarDeafen"), this);
  // Toggles named by what they switch; the tooltip says what a press does.
  mic_->setAccessibleName(t("microphone"));
  deafen_->setAccessibleName(t("deafen"));
  setAccessibleRole(mic_, QAccessible::Button);
  setAccessibleRole(deafen_, QAccessible::Button);
  disconnect_ = voiceBarButton(QStringLiteral("voiceBarDisconnect"), this);
  disconnect_->setIcon(materialIcon(QStringLiteral("call_end"), QColor(0xFF, 0x8A, 0x80), 20));
  disconnect_->setToolTip(t("disconnect"));
  row->addWidget(mic_);
  row->addWidget(deafen_);
  row->addWidget(disconnect_);
  connect(mic_, &QToolButton::clicked, this, [this] { ignoreErrors(toggleMic()); });
  connect(deafen_, &QToolButton::clicked, this, [this] {
    if (session_) ignoreErrors(session_->toggleDeafen());
  });
  connect(disconnect_, &QToolButton::clicked, this, [this] {
    if (session_) ignoreErrors(session_->leave());
  });
  connect(&session, &VoiceSession::changed, this, &VoiceBar::refresh);
  if (gateway_) connect(gateway_, &GatewayClient::latencyMsChanged, this, &VoiceBar::refresh);
  refresh();
}

QCoro::Task<> VoiceBar::toggleMic() {
  if (!session_) co_return;
  QCoro::Task<std::optional<QString>> toggling = session_->toggleMic();
  co_await std::move(toggling);
}

std::optional<QColor> VoiceBar::pingColour(int latencyMs) {
  if (latencyMs < 0) return std::nullopt;
  if (latencyMs < 100) return QColor(0x23, 0xA5, 0x5A);
  if (latencyMs < 250) return QColor(0xF0, 0xB2, 0x32);
  return QColor(0xED, 0x42, 0x45);
}

void VoiceBar::refresh() {
  if (!session_) return;
  const VoiceSession& s = *session_;
  const bool shown = s.room() && !s.channelId().isEmpty();
  setVisible(shown);
  if (!shown) return;
  const bool connected = s.statusKey() == QLatin1String("connected");
  statusIcon_->setPixmap(materialPixmap(connected ? QStringLiteral("graphic_eq") : QStringLiteral("sync"), 18, Qt::white));
  const int latency = gateway_ ? gateway_->latencyMs() : -1;
  if (const std::optional<QColor> colour = pingColour(latency)) {
    ping_->setText(QString::number(latency));
    ping_->setStyleSheet(QStringLiteral("color:%1;").arg(colour->name()));
    setPlainToolTip(ping_, t("ping") + QStringLiteral(" · ") + QString::number(latency) + QStringLiteral(" ms"));
    ping_->show();
  } else {
    ping_->hide();
  }
  status_->setText(s.status());
  place_->setText(s.guildName().isEmpty() ? s.channelName() : s.guildName() + QStringLiteral(" › ") + s.channelName());
  mic_->setIcon(materialIcon(s.micOn() ? QStringLiteral("mic") : QStringLiteral("mic_off"), Qt::white, 20));
  mic_->setToolTip(t(s.micOn() ? QStringLiteral("mute") : QStringLiteral("unmute")));
  deafen_->setIcon(
      materialIcon(s.deafened() ? QStringLiteral("hearing_disabled") : QStringLiteral("headphones"), Qt::white, 20));
  deafen_->setToolTip(t(s.deafened() ? QStringLiteral("undeafen") : QStringLiteral("deafen")));
  setAccessibleToggle(mic_, s.micOn());
  setAccessibleToggle(deafen_, s.deafened());
  mic_->setAccessibleDescription(mic_->toolTip());
  deafen_->setAccessibleDescription(deafen_->toolTip());
  tapArea_->setCursor(Qt::PointingHandCursor);
}

// A meeting with a code returns through its page; a call's room (a meeting
// without a code) opens as a page of its own.
bool VoiceBar::returnsToMeeting() const {
  return session_ && session_->inMeeting() && !session_->meetingCode().isEmpty();
}

bool VoiceBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tapArea_ && event->type() == QEvent::MouseButtonRelease && session_) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && tapArea_->rect().contains(mouse->position().toPoint())) {
      if (returnsToMeeting()) {
        Q_EMIT frontRequested(meetingLocation(session_->meetingCode()));
        return true;
      }
      const QString channelId = session_->channelId();
      if (!openRoom_ || !openRoom_(channelId)) Q_EMIT pushRequested(voiceRoomLocation(channelId));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void VoiceBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(rect().topLeft(), rect().topRight());
  g.setColorAt(0, QColor(0x00, 0x89, 0x7B));
  g.setColorAt(1, kBrand());
  p.setPen(QPen(QColor(0xF0, 0xB2, 0x32), 1));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(rect()).adjusted(4.5, 2.5, -4.5, -2.5), 8, 8);
}

}  // namespace tavrune
