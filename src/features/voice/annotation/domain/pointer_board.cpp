/*
 * Keeps the other participants' pointers and the click rings over a shared screen, and sends out
 * the local user's hover and clicks. Received messages arrive through the subscription made by
 * open(), pass the sender checks, then move a pointer, add a ring or settle the hint. One
 * repeating timer ages both lists and stops once they are empty, so whatever adds an entry must
 * call keepTicking(). A single-shot timer may raise the hint, unless the sharer's "cap" or a
 * dismissal comes first.
 */
#include "features/voice/annotation/domain/pointer_board.h"

#include "core/time/clock.h"
#include "features/voice/annotation/domain/annotation_transport.h"
#include "features/voice/annotation/domain/surface_units.h"

#include <algorithm>
#include <cmath>

namespace tavrune {

namespace {

// Text holding digits gives none, as does a missing field. NaN has to stop here: it compares false
// with both bounds, so the later clamp would not catch it.
std::optional<double> finiteNumber(const QJsonValue& v) {
  if (!v.isDouble() || !std::isfinite(v.toDouble())) return std::nullopt;
  return v.toDouble();
}

// A field as text the way a variant reads it: a number or a flag as written.
QString textOf(const QJsonValue& v) { return v.toVariant().toString(); }

}  // namespace

PointerBoard::PointerBoard(AnnotationTransport& transport, QString sharer, QObject* parent)
    : QObject(parent), transport_(&transport), sharer_(std::move(sharer)) {
  tick_ = Clock::instance().createTimer(this);
  connect(tick_, &Timer::timeout, this, &PointerBoard::tick);
  hint_ = Clock::instance().createTimer(this);
  hint_->setSingleShot(true);
  connect(hint_, &Timer::timeout, this, &PointerBoard::showHint);
}

PointerBoard::~PointerBoard() { close(); }

bool PointerBoard::ticking() const { return tick_->isActive(); }

void PointerBoard::open() {
  // closed_ is never reset, so a closed board cannot be opened again. A second call while open
  // would subscribe twice and add two rings for each click.
  if (open_ || closed_ || !transport_) return;
  open_ = true;
  subscription_ = connect(transport_, &AnnotationTransport::activityData, this, &PointerBoard::onMessage);
  hint_->start(kHintAfterMs);
}

// Both lists keep their last entries and no change is announced.
void PointerBoard::close() {
  if (closed_) return;
  closed_ = true;
  open_ = false;
  disconnect(subscription_);
  tick_->stop();
  hint_->stop();
}

// The point goes out rounded but not clamped (412.6 is sent as 413); the receiving side does the
// clamping.
void PointerBoard::send(const QString& verb, QPointF point) {
  if (!transport_) return;
  const QString me = transport_->username();
  transport_->publishActivityData(QJsonObject{{QStringLiteral("rc"), verb},
                                              {QStringLiteral("id"), me},
                                              {QStringLiteral("n"), me},
                                              {QStringLiteral("x"), qint64(std::round(point.x()))},
                                              {QStringLiteral("y"), qint64(std::round(point.y()))}});
}

void PointerBoard::hover(QPointF point) {
  if (!open_) return;
  const qint64 now = Clock::instance().nowMs();
  // A move inside the gap is dropped, not queued: after a send at 1000 ms, one at 1030 is lost and
  // one at 1050 goes out.
  if (lastSendMs_ && now - *lastSendMs_ < kSendEveryMs) return;
  lastSendMs_ = now;
  send(QStringLiteral("ptr"), point);
}

void PointerBoard::click(QPointF point) {
  if (!open_) return;
  send(QStringLiteral("click"), point);
  // The local ring is added here because onMessage() ignores the user's own messages.
  rings_.append(Ring{point, Clock::instance().nowMs()});
  while (rings_.size() > kMaxRings) rings_.removeFirst();
  keepTicking();
  Q_EMIT changed();
}

void PointerBoard::dismissHint() {
  // Set even when no hint is up, so a dismissal before the delay ends also counts.
  hintDone_ = true;
  hint_->stop();
  if (!hintShown_) return;
  hintShown_ = false;
  Q_EMIT changed();
}

void PointerBoard::showHint() {
  if (!open_ || desktopSeen_ || hintDone_) return;
  // The hint tells viewers that the sharer may not see their pointers; the
  // sharer, looking at their own screen here, sees them all.
  if (transport_ && transport_->username().compare(sharer_, Qt::CaseInsensitive) == 0) return;
  hintShown_ = true;
  Q_EMIT changed();
}

void PointerBoard::keepTicking() {
  if (!tick_->isActive()) tick_->start(kTickMs);
}

void PointerBoard::onMessage(const ActivityMessage& received) {
  if (!open_) return;
  const QJsonObject& message = received.fields;
  const QJsonValue verbValue = message.value(QLatin1String("rc"));
  if (!verbValue.isString()) return;
  const QString verb = verbValue.toString();
  // The room names the sender; "id" only has to agree with it, so nobody
  // moves, renames or announces for anyone else.
  const QString sender = message.value(QLatin1String("_from")).toString();
  const QString id = textOf(message.value(QLatin1String("id")));
  if (sender.isEmpty() || id.compare(sender, Qt::CaseInsensitive) != 0) return;
  if (transport_ && sender.compare(transport_->username(), Qt::CaseInsensitive) == 0) return;
  if (verb == QLatin1String("cap")) {
    // A "cap" has no position, so it is settled before x and y are required.
    if (message.value(QLatin1String("desktop")).toVariant() != QVariant(true) || desktopSeen_) return;
    if (sender.compare(sharer_, Qt::CaseInsensitive) != 0) return;
    desktopSeen_ = true;
    hint_->stop();
    if (hintShown_) {
      hintShown_ = false;
      Q_EMIT changed();
    }
    return;
  }
  const std::optional<double> x = finiteNumber(message.value(QLatin1String("x")));
  const std::optional<double> y = finiteNumber(message.value(QLatin1String("y")));
  if (!x || !y) return;
  const QPointF at(std::clamp(*x, 0.0, kSurfaceUnits), std::clamp(*y, 0.0, kSurfaceUnits));
  const qint64 now = Clock::instance().nowMs();
  if (verb == QLatin1String("ptr")) {
    // Lower case makes "Guest" and "guest" one pointer, in line with the comparisons above.
    const QString key = sender.toLower();
    auto known = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == key; });
    if (known != pointers_.end()) {
      known->at = at;
      known->updatedMs = now;
    } else if (pointers_.size() < kMaxPointers) {
      // The label is the room's name for the sender: "n" is the sender's own
      // text, and a participant could call their pointer "Host".
      const QString label = transport_ ? transport_->displayName(sender) : sender;
      // The label is fixed when the pointer is added. With the list full, a new sender gets no
      // pointer until one expires, while known ones still move.
      pointers_.append(Pointer{key, label.left(kMaxLabel), at, now});
    }
  } else if (verb == QLatin1String("click")) {
    rings_.append(Ring{at, now});
    while (rings_.size() > kMaxRings) rings_.removeFirst();
  }
  if (!pointers_.isEmpty() || !rings_.isEmpty()) keepTicking();
  Q_EMIT changed();
}

void PointerBoard::tick() {
  if (!open_) {
    tick_->stop();
    return;
  }
  const qint64 now = Clock::instance().nowMs();
  // Taken before the removal, so the tick that empties the lists still announces it.
  const bool hadAny = !pointers_.isEmpty() || !rings_.isEmpty();
  // An age of exactly the limit survives: a pointer last updated at 1000 ms is still held at 3000
  // and goes at 3050.
  pointers_.removeIf([now](const Pointer& p) { return now - p.updatedMs > kPointerLifeMs; });
  rings_.removeIf([now](const Ring& r) { return now - r.createdMs > kRingLifeMs; });
  // Nothing left to animate: the tick rests until the next pointer or ring.
  if (pointers_.isEmpty() && rings_.isEmpty()) tick_->stop();
  if (hadAny) Q_EMIT changed();
}

}  // namespace tavrune
