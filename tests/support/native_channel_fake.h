#pragma once

#include "core/platform/native_channel.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

namespace tavrune {

// A scriptable native host for tests: records every call in order, answers
// each method with a scripted reply (null when none is scripted), fails or
// holds it on request, and calls in like the host would ("down", "up",
// "hotkey").
class FakeNativeChannel : public QObject, public NativeChannel {
  Q_OBJECT
 public:
  struct Call {
    QString channel;
    QString method;
    QVariant argument;
  };

  explicit FakeNativeChannel(QString name, QObject* parent = nullptr);

  QString name() const override { return name_; }
  QCoro::Task<QVariant> invoke(QString method, QVariant argument = {}) override;
  void setIncomingHandler(IncomingHandler handler) override { incoming_ = std::move(handler); }

  // Scripting. A later script for the same method replaces the earlier one.
  void reply(const QString& method, QVariant value);
  void fail(const QString& method, const QString& message = QStringLiteral("failed"));
  // Calls of `method` wait until release() (a host that never answers).
  void hold(const QString& method);
  void release(const QString& method);

  // The host calling in; answers whether a handler was installed.
  bool callIn(const QString& method, const QVariant& argument = {});
  bool hasIncomingHandler() const { return static_cast<bool>(incoming_); }

  const QList<Call>& calls() const { return calls_; }
  QList<Call> callsTo(const QString& method) const;
  int count(const QString& method) const { return static_cast<int>(callsTo(method).size()); }
  QStringList methods() const;
  void clearCalls() { calls_.clear(); }

  // Sees every call as it is made (a shared, cross-service order log).
  std::function<void(const Call&)> onCall;

 Q_SIGNALS:
  void released(const QString& method);

 private:
  QString name_;
  IncomingHandler incoming_;
  QList<Call> calls_;
  QHash<QString, QVariant> replies_;
  QHash<QString, QString> failures_;
  QSet<QString> held_;
};

// Installs fakes for every channel for its lifetime; restores the platform
// channels afterwards.
class FakeNativeChannels {
 public:
  FakeNativeChannels();
  ~FakeNativeChannels();
  FakeNativeChannels(const FakeNativeChannels&) = delete;
  FakeNativeChannels& operator=(const FakeNativeChannels&) = delete;

  // The fake of that name (created on first use, also before any caller).
  FakeNativeChannel& channel(const QString& name);
  FakeNativeChannel& ptt() { return channel(kPttChannel); }

  // Applied to every fake, present and future.
  void setOnCall(std::function<void(const FakeNativeChannel::Call&)> observer);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace tavrune
