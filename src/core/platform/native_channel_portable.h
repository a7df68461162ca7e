#pragma once

#include "core/platform/native_channel.h"

#include <QSet>

namespace tavrune {

// The channel where no native host runs (Linux, tests of the running client):
// calls whose reply nobody reads are accepted and do nothing; calls that must
// answer something (a recorded chord, a process query, the monitor list)
// fail with "not implemented", so callers fall back to their defaults.
// Nothing ever calls in.
class PortableNativeChannel final : public NativeChannel {
 public:
  explicit PortableNativeChannel(QString name) : name_(std::move(name)) {}

  QString name() const override { return name_; }
  QCoro::Task<QVariant> invoke(QString method, QVariant argument = {}) override;
  void setIncomingHandler(IncomingHandler handler) override {}

  // True for the methods this channel accepts as no-ops.
  static bool isNoOp(const QString& channel, const QString& method);

 private:
  QString name_;
};

}  // namespace tavrune
