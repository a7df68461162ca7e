#include "features/voice/meetings/presentation/meeting_return_pill.h"

#include "core/app_kernel/l10n.h"
#include "core/voice_session/voice_session.h"
#include "features/voice/meetings/domain/meeting_pill_rule.h"
#include "shared/status/app_layer.h"
#include "shared/theme/brand.h"
#include "shared/widgets/material_icon.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavrune {

namespace {

constexpr int kHeight = 44;
constexpr int kBottomGap = 12;
constexpr int kShadow = 6;

QString pillText() { return L10n::t(QStringLiteral("meet_return")); }

QFont pillFont(const QFont& base) {
  QFont f = base;
  f.setWeight(QFont::DemiBold);
  return f;
}

}  // namespace

MeetingReturnPill::MeetingReturnPill(VoiceSession& session, QWidget* parent) : WindowLayer(parent), session_(&session) {
  setObjectName(QStringLiteral("meeting_return_pill"));
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(pillText());
  setAttribute(Qt::WA_TranslucentBackground);
  // A note that comes while the pill shows stands clear of it.
  markKeptClear(this);
  connect(&session, &VoiceSession::changed, this, &WindowLayer::relayout);
  relayout();
}

bool MeetingReturnPill::shown() const {
  if (!session_) return false;
  const VoiceSession& s = *session_;
  // A join that failed leaves its room behind until the next teardown: the
  // room counts once it has connected, and while it reconnects.
  const bool roomUp = s.connectedRoom() != nullptr || (s.room() && s.reconnectPending());
  return meetingPillShown({s.inMeeting(), roomUp, s.channelId(), s.viewOpen(), s.meetingCode()});
}

QRect MeetingReturnPill::layerRect(const QRect& area) const {
  if (!shown()) return {};
  const int textWidth = QFontMetrics(pillFont(font())).horizontalAdvance(pillText());
  const int width = 16 + 8 + 10 + textWidth + 10 + 20 + 16 + 2 * kShadow;
  const int height = kHeight + 2 * kShadow;
  const QRect bottom(area.center().x() - width / 2, area.bottom() - kBottomGap - height + kShadow, width, height);
  // Above the page's own controls at the bottom (a composer, a call's bar):
  // the pill floats over the page, it does not take its input.
  QWidget* window = this->window();
  const QWidget* parent = parentWidget();
  if (!parent || !window || window == this) return bottom;
  const QPoint offset = parent->mapTo(window, QPoint());
  return clearPlace(window, this, bottom.translated(offset)).translated(-offset);
}

bool MeetingReturnPill::eventFilter(QObject* watched, QEvent* event) {
  // The page under it was laid out anew (another page, a composer that came
  // with its channel): the pill looks for its place again, once per turn.
  if (watched == parentWidget() && event->type() == QEvent::LayoutRequest && isVisible() && !placing_) {
    placing_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          placing_ = false;
          relayout();
        },
        Qt::QueuedConnection);
  }
  return WindowLayer::eventFilter(watched, event);
}

void MeetingReturnPill::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF capsule = QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow);
  for (int i = kShadow; i > 0; --i) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 10));
    p.drawRoundedRect(capsule.adjusted(-i, -i + 2, i, i + 2), 24 + i, 24 + i);
  }
  p.setPen(QPen(kBrand(), 1));
  p.setBrush(QColor(0x1E, 0x1F, 0x22, 0xF0));
  p.drawRoundedRect(capsule.adjusted(0.5, 0.5, -0.5, -0.5), 22, 22);
  qreal x = capsule.left() + 16;
  const qreal mid = capsule.center().y();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x23, 0xA5, 0x5A));
  p.drawEllipse(QPointF(x + 4, mid), 4, 4);
  x += 8 + 10;
  p.setPen(Qt::white);
  p.setFont(pillFont(font()));
  const int textWidth = QFontMetrics(p.font()).horizontalAdvance(pillText());
  p.drawText(QRectF(x, capsule.top(), textWidth + 2, capsule.height()), Qt::AlignVCenter | Qt::AlignLeft, pillText());
  x += textWidth + 10;
  p.drawPixmap(QPointF(x, mid - 10), materialIcon(QStringLiteral("open_in_full"), Qt::white, 20).pixmap(20, 20));
}

void MeetingReturnPill::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()) || !session_) return;
  Q_EMIT openRequested(session_->meetingCode());
}

}  // namespace tavrune
