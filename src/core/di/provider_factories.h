#pragma once

#include <memory>

#include "core/di/provider_container.h"

namespace tavrune {

// A provider whose value is made from one other provider's value: a feature's
// data source from the REST client, its repository from the data source, a
// use case from the repository. Callers read `T`; `Impl` is what is built.
template <typename T, typename Impl = T, typename D>
Provider<T> providerOf(const char* name, const Provider<D>& dependency,
                       ProviderBase::Lifetime lifetime = ProviderBase::Lifetime::AutoDispose) {
  return Provider<T>(
      QString::fromLatin1(name),
      [&dependency](ProviderRef& ref) -> std::shared_ptr<T> { return std::make_shared<Impl>(ref.watch(dependency)); },
      lifetime);
}

// A provider of an object that reads what it needs from the container itself
// (the feature controllers).
template <typename T>
Provider<T> containerProvider(const char* name, ProviderBase::Lifetime lifetime = ProviderBase::Lifetime::AutoDispose) {
  return Provider<T>(
      QString::fromLatin1(name), [](ProviderRef& ref) { return std::make_shared<T>(ref.container()); }, lifetime);
}

}  // namespace tavrune
