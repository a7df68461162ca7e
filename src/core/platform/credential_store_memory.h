#pragma once

#include "core/platform/credential_store.h"

#include <QHash>

namespace tavrune {

// Secrets kept for the life of the process only.
class MemoryCredentialStore final : public CredentialStore {
 public:
  QCoro::Task<CredentialRead> read(QString key) override;
  QCoro::Task<bool> write(QString key, QString value) override;
  QCoro::Task<bool> remove(QString key) override;
  bool persistent() const override { return false; }

  const QHash<QString, QString>& values() const { return values_; }

 private:
  QHash<QString, QString> values_;
};

}  // namespace tavrune
