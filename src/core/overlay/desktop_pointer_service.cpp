/*
 * Shows remote pointers and click rings through a native channel while the voice source shares a
 * screen. The source's changed signal, start() and the setting all lead to onVoiceChanged, which
 * alone decides when to switch on; activate then subscribes to the room's data, sends the bounds
 * and starts the timer. From there onData fills the pointer and ring lists, and push, run by the
 * timer, drops old entries and sends the rest. Deactivation undoes this and empties both lists.
 */
#include "core/overlay/desktop_pointer_service.h"

#include "core/app_kernel/app_settings.h"
#include "core/overlay/overlay_voice_source.h"
#include "core/platform/native_channel.h"
#include "core/platform/native_channel_values.h"
#include "core/time/clock.h"

#include <QVariantList>

#include <algorithm>
#include <cmath>

namespace tavrune {

namespace {

NativeChannel& pointerChannel() { return nativeChannel(kPointerOverlayChannel); }

// Fire and forget: a failed call is swallowed. The lambda captures nothing and takes its arguments
// by value, because the lambda object and the caller's references may be gone by the time the call
// resumes.
void send(const QString& method, const QVariant& argument) {
  [](QString m, QVariant a) -> QCoro::Task<> {
    try {
      co_await pointerChannel().invoke(m, a);
    } catch (...) {
    }
  }(method, argument);
}

QVariantList bounds(qint64 left, qint64 top, qint64 width, qint64 height) {
  return QVariantList{left, top, width, height};
}

// Cuts towards zero, so -1.9 gives -1; a value that is no number gives 0.
qint64 truncated(const QVariant& v) {
  const auto n = nativeNumber(v);
  return n ? static_cast<qint64>(std::trunc(*n)) : 0;
}

}  // namespace

DesktopPointerService& DesktopPointerService::instance() {
  // Never deleted, so no destructor runs during static teardown at exit.
  static auto* service = new DesktopPointerService();
  return *service;
}

void DesktopPointerService::setVoiceSource(OverlayVoiceSource* voice) {
  if (voice == voice_) return;
  // The data subscription and the bounds belong to the old source.
  if (active_) deactivate();
  // Must come before voice_ is replaced, as it drops every connection from the old source to this
  // object.
  if (voice_) disconnect(voice_, nullptr, this, nullptr);
  voice_ = voice;
  if (voice_) {
    // A source that goes away takes the share with it: the overlay must not
    // stay up drawing for a room nobody reads any more.
    connect(voice_, &QObject::destroyed, this, &DesktopPointerService::onVoiceChanged);
    // Before start() this connection is left out, since start() makes it for the source set by
    // then; the signal is thus never connected twice.
    if (started_) connect(voice_, &OverlayVoiceSource::changed, this, &DesktopPointerService::onVoiceChanged);
  }
  if (started_) onVoiceChanged();
}

void DesktopPointerService::start() {
  if (started_) return;
  started_ = true;
  if (voice_) connect(voice_, &OverlayVoiceSource::changed, this, &DesktopPointerService::onVoiceChanged);
  onVoiceChanged();
}

void DesktopPointerService::applySetting() {
  if (started_) onVoiceChanged();
}

void DesktopPointerService::onVoiceChanged() {
  // The QPointer is already null when destroyed is emitted, so a vanished source reads as not
  // wanted.
  const bool wanted = voice_ && voice_->inRoom() && voice_->sharingScreen() && AppSettings::desktopPointer;
  // Only a change of the answer acts; a repeated signal must not subscribe to the data a second
  // time.
  if (wanted && !active_) {
    activate();
  } else if (!wanted && active_) {
    deactivate();
  }
}

void DesktopPointerService::activate() {
  // Set before resolveBounds, whose coroutine discards the monitor list unless active_ is true.
  active_ = true;
  data_ = connect(voice_, &OverlayVoiceSource::activityData, this, &DesktopPointerService::onData);
  send(QStringLiteral("setEnabled"), true);
  resolveBounds();
  if (!timer_) {
    timer_ = Clock::instance().createTimer(this);
    connect(timer_, &Timer::timeout, this, &DesktopPointerService::push);
  }
  timer_->start(kPushMs);
}

void DesktopPointerService::deactivate() {
  active_ = false;
  disconnect(data_);
  if (timer_) timer_->stop();
  // Cleared so that the next share does not begin with pointers and rings from this one.
  pointers_.clear();
  rings_.clear();
  send(QStringLiteral("setEnabled"), false);
}

void DesktopPointerService::resolveBounds() {
  bool isIndex = false;
  const int index = voice_->sourceId().toInt(&isIndex);
  // A numeric source id is taken as an index into the monitor list. A window, an id that is no
  // number, an index out of range and a failed query all send zero bounds.
  if (voice_->sourceIsWindow() || !isIndex) {
    send(QStringLiteral("setBounds"), bounds(0, 0, 0, 0));
    return;
  }
  // The service is passed as a QPointer because it may be destroyed while the reply is awaited.
  [](QPointer<DesktopPointerService> self, int index) -> QCoro::Task<> {
    QVariant reply;
    try {
      reply = co_await pointerChannel().invoke(QStringLiteral("monitorBounds"));
    } catch (...) {
    }
    // A deactivation while waiting drops the answer.
    if (!self || !self->active_) co_return;
    const QVariantList monitors = reply.metaType().id() == QMetaType::QVariantList ? reply.toList() : QVariantList();
    QVariantList area = bounds(0, 0, 0, 0);
    if (index >= 0 && index < monitors.size()) {
      const QVariantMap m = monitors[index].toMap();
      area = bounds(truncated(m.value(QStringLiteral("left"))), truncated(m.value(QStringLiteral("top"))),
                    truncated(m.value(QStringLiteral("width"))), truncated(m.value(QStringLiteral("height"))));
    }
    send(QStringLiteral("setBounds"), area);
  }(this, index);
}

void DesktopPointerService::onData(const QVariantMap& message) {
  if (!message.contains(QStringLiteral("rc"))) return;
  // The room names the sender; the message's own "id" is whatever the
  // sender typed, so it only has to agree with that.
  const QString sender = message.value(QStringLiteral("_from")).toString();
  const QString id = message.value(QStringLiteral("id")).toString();
  if (sender.isEmpty() || id.compare(sender, Qt::CaseInsensitive) != 0) return;
  if (voice_ && sender.compare(voice_->username(), Qt::CaseInsensitive) == 0) return;
  const QString verb = message.value(QStringLiteral("rc")).toString();
  const auto x = nativeNumber(message.value(QStringLiteral("x")));
  const auto y = nativeNumber(message.value(QStringLiteral("y")));
  // Rejects NaN and infinity before the clamp, which cannot bring NaN into range. Finite values
  // are pulled in: 1200 becomes 1000 and -5 becomes 0.
  if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) return;
  const double cx = std::clamp(*x, 0.0, kCoordinateMax);
  const double cy = std::clamp(*y, 0.0, kCoordinateMax);
  const qint64 now = Clock::instance().nowMs();
  if (verb == QLatin1String("ptr")) {
    // Lower-cased to match the case-blind checks above, so "Ann" and "ann" move one pointer.
    const QString key = sender.toLower();
    for (Pointer& p : pointers_) {
      if (p.id == key) {
        p.x = cx;
        p.y = cy;
        p.atMs = now;
        return;
      }
    }
    // With the list full, a new sender is ignored until push removes an expired entry; known
    // senders were already updated above.
    if (pointers_.size() >= kMaxPointers) return;
    const QString name = message.value(QStringLiteral("n")).toString();
    pointers_.append(Pointer{key, name.isEmpty() ? id : name, cx, cy, now});
  } else if (verb == QLatin1String("click")) {
    rings_.append(Ring{cx, cy, now});
    while (rings_.size() > kMaxRings) rings_.removeFirst();
  }
}

void DesktopPointerService::push() {
  const qint64 now = Clock::instance().nowMs();
  // Expiry runs before the lists are sent. The limit itself still counts as alive: a pointer last
  // moved 2000 ms ago stays, one at 2001 ms goes.
  pointers_.removeIf([now](const Pointer& p) { return now - p.atMs > kPointerTtlMs; });
  rings_.removeIf([now](const Ring& r) { return now - r.atMs > kRingTtlMs; });
  // The timer ticks every 50 ms, but the room is told only once 3000 ms have passed since the last
  // time. Deactivation does not reset that moment.
  if (now - lastCapMs_ >= kCapabilityEveryMs) {
    lastCapMs_ = now;
    if (voice_) {
      voice_->publishActivityData(QVariantMap{{QStringLiteral("rc"), QStringLiteral("cap")},
                                              {QStringLiteral("id"), voice_->username()},
                                              {QStringLiteral("desktop"), true}});
    }
  }
  QVariantList pointers;
  for (const Pointer& p : pointers_) {
    pointers.append(QVariantMap{{QStringLiteral("x"), qint64(std::round(p.x))},
                                {QStringLiteral("y"), qint64(std::round(p.y))},
                                {QStringLiteral("name"), p.name}});
  }
  QVariantList rings;
  for (const Ring& r : rings_) {
    // prog is the ring's share of its lifetime: 450 ms of 900 gives 0.5. The expiry above keeps it
    // from passing 1.
    rings.append(QVariantMap{{QStringLiteral("x"), qint64(std::round(r.x))},
                             {QStringLiteral("y"), qint64(std::round(r.y))},
                             {QStringLiteral("prog"), double(now - r.atMs) / double(kRingTtlMs)}});
  }
  // Sent even when both lists are empty, so the native side also learns that the last pointer or
  // ring has gone.
  send(QStringLiteral("setPointers"), QVariantMap{{QStringLiteral("pointers"), pointers}, {QStringLiteral("rings"), rings}});
}

}  // namespace tavrune
