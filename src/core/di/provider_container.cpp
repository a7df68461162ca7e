/*
 * Tracks which providers have a live value and which others were built from them, and holds the
 * process-wide container. Reads through ProviderRef record the links that invalidate() later
 * follows.
 */
#include "core/di/provider_container.h"

#include <algorithm>

namespace tavrune {

namespace {
std::shared_ptr<ProviderContainer>& slot() {
  static std::shared_ptr<ProviderContainer> container;
  return container;
}
}  // namespace

bool ProviderContainer::isAlive(const ProviderBase& provider) const {
  const auto it = entries_.constFind(&provider);
  if (it == entries_.cend()) return false;
  return it->strong != nullptr || !it->weak.expired();
}

void ProviderContainer::addDependency(const ProviderBase& dependency, const ProviderBase& dependant) {
  // Creates an empty entry if the dependency has not been read yet, so an entry alone does not
  // mean a value exists.
  auto& deps = entries_[&dependency].dependants;
  if (std::find(deps.begin(), deps.end(), &dependant) == deps.end()) deps.push_back(&dependant);
}

void ProviderContainer::invalidate(const ProviderBase& provider) {
  auto it = entries_.find(&provider);
  if (it == entries_.end()) return;
  if (it->overridden) return;  // an override is fixed for the container's life
  // Moved out first because a slot of invalidated() may read providers and rehash entries_,
  // leaving the iterator unusable. The emptied list also ends the recursion if providers depend on
  // each other in a circle.
  const auto dependants = std::move(it->dependants);
  it->strong.reset();
  it->weak.reset();
  it->dependants.clear();
  Q_EMIT invalidated(&provider);
  for (const auto* d : dependants) invalidate(*d);
}

ProviderContainer& appContainer() {
  if (!slot()) throw std::logic_error("LateInitializationError: Field 'appContainer' has not been initialized.");
  return *slot();
}

bool hasAppContainer() { return slot() != nullptr; }

void setAppContainer(std::shared_ptr<ProviderContainer> container) {
  if (slot()) throw SetOnceError(QStringLiteral("appContainer"));
  slot() = std::move(container);
}

void resetAppContainerForTests() { slot().reset(); }

}  // namespace tavrune
