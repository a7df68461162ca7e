#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

// Outcome of a read: `ok` is false when the store could not answer; a key that
// is simply absent is ok with no value.
struct CredentialRead {
  bool ok = false;
  std::optional<QString> value;
};

// The operating system's store for secrets, as text values under keys.
// Implementations never throw and never log a value.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;

  virtual QCoro::Task<CredentialRead> read(QString key) = 0;
  virtual QCoro::Task<bool> write(QString key, QString value) = 0;
  // Removing an absent key succeeds.
  virtual QCoro::Task<bool> remove(QString key) = 0;

  // False when values live only as long as the process.
  virtual bool persistent() const = 0;
  // Why the last failed operation failed (never holds a value).
  virtual QString lastError() const { return {}; }
};

}  // namespace tavrune
