#pragma once

#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace tavrune {

// The method channels the native host answers.
inline const QString kPttChannel = QStringLiteral("halvoret/ptt");
inline const QString kOverlayChannel = QStringLiteral("halvoret/overlay");
inline const QString kAppIdentityChannel = QStringLiteral("halvoret/app_identity");
inline const QString kTaskbarChannel = QStringLiteral("tavrune/taskbar");
inline const QString kPointerOverlayChannel = QStringLiteral("tavrune/pointer_overlay");

// A call the host refused, failed or does not know.
class NativeChannelError : public std::runtime_error {
 public:
  NativeChannelError(QString code, QString message)
      : std::runtime_error((code + QStringLiteral(": ") + message).toStdString()),
        code_(std::move(code)),
        message_(std::move(message)) {}
  const QString& code() const { return code_; }
  const QString& message() const { return message_; }

 private:
  QString code_;
  QString message_;
};

// One named channel to the native host: a method name and one argument
// (nothing, a bool, an integer, a list or a map with text keys) out, one
// reply value back. The host calls in through the incoming handler; it gets
// no reply.
class NativeChannel {
 public:
  using IncomingHandler = std::function<void(const QString& method, const QVariant& argument)>;

  virtual ~NativeChannel() = default;

  virtual QString name() const = 0;
  // Completes with the reply, or throws NativeChannelError.
  virtual QCoro::Task<QVariant> invoke(QString method, QVariant argument = {}) = 0;
  // Replaces the handler of calls from the host (null: ignore them).
  virtual void setIncomingHandler(IncomingHandler handler) = 0;
};

using NativeChannelFactory = std::function<std::unique_ptr<NativeChannel>(const QString& name)>;

// The process's channel of that name, created on first use by the factory.
NativeChannel& nativeChannel(const QString& name);

// Replaces the factory and drops every channel made so far (tests install
// fakes; null restores the platform's own channels).
void setNativeChannelFactory(NativeChannelFactory factory);

}  // namespace tavrune
