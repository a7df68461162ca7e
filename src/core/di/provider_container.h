#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <typeindex>
#include <vector>

namespace tavrune {

class ProviderContainer;
template <typename T>
class Provider;

// Thrown when a provider that must be overridden (sharedPreferencesProvider,
// for one) is read without an override.
class ProviderNotOverridden : public std::logic_error {
 public:
  explicit ProviderNotOverridden(const QString& name)
      : std::logic_error((name + QStringLiteral(" was read without an override")).toStdString()) {}
};

// Thrown on a second assignment of a set-once slot.
class SetOnceError : public std::logic_error {
 public:
  explicit SetOnceError(const QString& name)
      : std::logic_error(("LateInitializationError: Field '" + name + "' has already been initialized.").toStdString()) {}
};

// Identity of a provider; typed providers derive from it.
class ProviderBase {
 public:
  enum class Lifetime { KeepAlive, AutoDispose };

  ProviderBase(QString name, Lifetime lifetime) : name_(std::move(name)), lifetime_(lifetime) {}
  virtual ~ProviderBase() = default;
  ProviderBase(const ProviderBase&) = delete;
  ProviderBase& operator=(const ProviderBase&) = delete;

  const QString& name() const { return name_; }
  Lifetime lifetime() const { return lifetime_; }

 private:
  QString name_;
  Lifetime lifetime_;
};

// Passed to a provider's builder: reading through it records the dependency
// so that invalidating the dependency rebuilds the dependant.
class ProviderRef {
 public:
  template <typename T>
  std::shared_ptr<T> watch(const Provider<T>& provider);

  ProviderContainer& container() { return container_; }

 private:
  friend class ProviderContainer;
  ProviderRef(ProviderContainer& container, const ProviderBase& self) : container_(container), self_(self) {}
  ProviderContainer& container_;
  const ProviderBase& self_;
};

// A provider of a value of type T, built lazily by the container. KeepAlive
// values live as long as the container; AutoDispose values are released when
// the last holder of the returned shared_ptr lets it go.
template <typename T>
class Provider : public ProviderBase {
 public:
  using Builder = std::function<std::shared_ptr<T>(ProviderRef&)>;

  Provider(QString name, Builder builder, Lifetime lifetime = Lifetime::KeepAlive)
      : ProviderBase(std::move(name), lifetime), builder_(std::move(builder)) {}

  std::shared_ptr<T> build(ProviderRef& ref) const {
    if (!builder_) throw ProviderNotOverridden(name());
    return builder_(ref);
  }

 private:
  Builder builder_;
};

// The one provider container of the process (and one per test).
class ProviderContainer : public QObject {
  Q_OBJECT
 public:
  ProviderContainer() = default;
  ~ProviderContainer() override = default;

  // Gives `provider` a fixed value; must happen before its first read.
  template <typename T>
  void overrideWith(const Provider<T>& provider, std::shared_ptr<T> value) {
    auto& e = entries_[&provider];
    e.strong = std::static_pointer_cast<void>(value);
    e.overridden = true;
  }

  template <typename T>
  std::shared_ptr<T> read(const Provider<T>& provider) {
    Entry& e = entries_[&provider];
    if (e.strong) return std::static_pointer_cast<T>(e.strong);
    if (auto alive = e.weak.lock()) return std::static_pointer_cast<T>(alive);
    ProviderRef ref(*this, provider);
    std::shared_ptr<T> value = provider.build(ref);
    Entry& fresh = entries_[&provider];
    if (provider.lifetime() == ProviderBase::Lifetime::KeepAlive) {
      fresh.strong = value;
    } else {
      fresh.weak = value;
    }
    return value;
  }

  // Is a value built (or overridden) and alive right now?
  bool isAlive(const ProviderBase& provider) const;

  // Drops the value so the next read builds it again; dependants follow.
  void invalidate(const ProviderBase& provider);

 Q_SIGNALS:
  void invalidated(const tavrune::ProviderBase* provider);

 private:
  friend class ProviderRef;
  struct Entry {
    std::shared_ptr<void> strong;
    std::weak_ptr<void> weak;
    bool overridden = false;
    std::vector<const ProviderBase*> dependants;
  };
  void addDependency(const ProviderBase& dependency, const ProviderBase& dependant);

  QHash<const ProviderBase*, Entry> entries_;
};

template <typename T>
std::shared_ptr<T> ProviderRef::watch(const Provider<T>& provider) {
  container_.addDependency(provider, self_);
  return container_.read(provider);
}

// A value with a change signal: the state providers and simple notifiers.
class NotifierBase : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
 Q_SIGNALS:
  void changed();
};

template <typename T>
class ValueNotifier : public NotifierBase {
 public:
  explicit ValueNotifier(T initial = T{}) : value_(std::move(initial)) {}
  const T& value() const { return value_; }
  void set(T value) {
    if (value_ == value) return;
    value_ = std::move(value);
    Q_EMIT changed();
  }

 private:
  T value_;
};

// The process-wide container, set once by start-up.
ProviderContainer& appContainer();
bool hasAppContainer();
void setAppContainer(std::shared_ptr<ProviderContainer> container);
// Tests only: forget the container so the next test can set its own.
void resetAppContainerForTests();

}  // namespace tavrune
