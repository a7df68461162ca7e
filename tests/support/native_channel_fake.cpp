#include "support/native_channel_fake.h"

#include <QPointer>

#include <map>

#include <qcoro/qcorosignal.h>

namespace tavrune {

FakeNativeChannel::FakeNativeChannel(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

QCoro::Task<QVariant> FakeNativeChannel::invoke(QString method, QVariant argument) {
  const Call call{name_, method, argument};
  calls_.append(call);
  if (onCall) onCall(call);
  QPointer<FakeNativeChannel> self(this);
  while (self && self->held_.contains(method)) {
    co_await qCoro(this, &FakeNativeChannel::released);
  }
  if (!self) throw NativeChannelError(QStringLiteral("gone"), QStringLiteral("channel closed"));
  if (failures_.contains(method)) throw NativeChannelError(QStringLiteral("error"), failures_.value(method));
  co_return replies_.value(method);
}

void FakeNativeChannel::reply(const QString& method, QVariant value) {
  failures_.remove(method);
  replies_.insert(method, std::move(value));
}

void FakeNativeChannel::fail(const QString& method, const QString& message) {
  replies_.remove(method);
  failures_.insert(method, message);
}

void FakeNativeChannel::hold(const QString& method) { held_.insert(method); }

void FakeNativeChannel::release(const QString& method) {
  held_.remove(method);
  Q_EMIT released(method);
}

bool FakeNativeChannel::callIn(const QString& method, const QVariant& argument) {
  if (!incoming_) return false;
  incoming_(method, argument);
  return true;
}

QList<FakeNativeChannel::Call> FakeNativeChannel::callsTo(const QString& method) const {
  QList<Call> out;
  for (const auto& c : calls_) {
    if (c.method == method) out.append(c);
  }
  return out;
}

QStringList FakeNativeChannel::methods() const {
  QStringList out;
  for (const auto& c : calls_) out.append(c.method);
  return out;
}

struct FakeNativeChannels::State {
  QHash<QString, FakeNativeChannel*> fakes;  // owned by the registry once handed out
  std::map<QString, std::unique_ptr<FakeNativeChannel>> pending;
  std::function<void(const FakeNativeChannel::Call&)> observer;

  FakeNativeChannel& get(const QString& name) {
    if (auto* f = fakes.value(name)) return *f;
    auto made = std::make_unique<FakeNativeChannel>(name);
    made->onCall = observer;
    FakeNativeChannel* raw = made.get();
    fakes.insert(name, raw);
    pending[name] = std::move(made);
    return *raw;
  }
};

FakeNativeChannels::FakeNativeChannels() : state_(std::make_shared<State>()) {
  std::weak_ptr<State> weak = state_;
  setNativeChannelFactory([weak](const QString& name) -> std::unique_ptr<NativeChannel> {
    auto state = weak.lock();
    if (!state) return std::make_unique<FakeNativeChannel>(name);
    state->get(name);
    return std::move(state->pending[name]);
  });
}

FakeNativeChannels::~FakeNativeChannels() { setNativeChannelFactory(nullptr); }

FakeNativeChannel& FakeNativeChannels::channel(const QString& name) {
  // Make sure the registry holds this fake, so callers and the test share it.
  nativeChannel(name);
  return state_->get(name);
}

void FakeNativeChannels::setOnCall(std::function<void(const FakeNativeChannel::Call&)> observer) {
  state_->observer = observer;
  for (auto* f : std::as_const(state_->fakes)) f->onCall = observer;
}

}  // namespace tavrune
