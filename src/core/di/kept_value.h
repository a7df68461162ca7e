#pragma once

#include "core/di/provider_container.h"

#include <stdexcept>

namespace tavrune {

// Thrown by keptValue() for a provider whose value the container does not
// keep: a plain pointer to it would outlive its last holder.
class ProviderNotKept : public std::logic_error {
 public:
  explicit ProviderNotKept(const QString& name)
      : std::logic_error((name + QStringLiteral(" is auto-dispose: hold the shared_ptr read() returns")).toStdString()) {}
};

// The value of a keep-alive provider, which the container holds for its whole
// life, so a plain pointer to it stays good: the one way to get a pointer
// without holding the value (tools/dev/provider_pointer_check.py fails on a
// pointer or reference taken from read()'s temporary). Throws for an
// auto-dispose provider, overridden or not, so that a test's override cannot
// hide what the running client would do.
template <typename T>
T* keptValue(ProviderContainer& container, const Provider<T>& provider) {
  if (provider.lifetime() != ProviderBase::Lifetime::KeepAlive) throw ProviderNotKept(provider.name());
  const std::shared_ptr<T> value = container.read(provider);
  return value.get();
}

}  // namespace tavrune
