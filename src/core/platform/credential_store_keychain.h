#pragma once

#include "core/platform/credential_store.h"

namespace tavrune {

// Secrets in the OS keychain (Windows Credential Manager, the Secret Service
// on Linux). Never falls back to a clear-text file.
class KeychainCredentialStore final : public CredentialStore {
 public:
  explicit KeychainCredentialStore(QString service = QStringLiteral("Tavrune"));

  QCoro::Task<CredentialRead> read(QString key) override;
  QCoro::Task<bool> write(QString key, QString value) override;
  QCoro::Task<bool> remove(QString key) override;
  bool persistent() const override { return true; }
  QString lastError() const override { return lastError_; }

 private:
  QString service_;
  QString lastError_;
};

}  // namespace tavrune
