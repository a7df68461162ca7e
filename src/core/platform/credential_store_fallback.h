#pragma once

#include "core/platform/credential_store.h"
#include "core/platform/credential_store_memory.h"

#include <memory>

namespace tavrune {

// The OS store when one answers. If the very first operation fails (no
// keychain on a headless box) the secrets are kept in memory for the rest of
// the process, with one warning; they never go to a clear-text file. Once the
// OS store has answered, its later failures are reported as failures.
class FallbackCredentialStore final : public CredentialStore {
 public:
  explicit FallbackCredentialStore(std::unique_ptr<CredentialStore> primary);

  QCoro::Task<CredentialRead> read(QString key) override;
  QCoro::Task<bool> write(QString key, QString value) override;
  QCoro::Task<bool> remove(QString key) override;
  bool persistent() const override { return state_ != State::InMemory; }
  QString lastError() const override { return primary_->lastError(); }

  bool inMemory() const { return state_ == State::InMemory; }

 private:
  enum class State { Untried, Answering, InMemory };

  // Answers whether the caller must redo the operation in memory.
  bool settle(bool primaryOk);

  std::unique_ptr<CredentialStore> primary_;
  MemoryCredentialStore memory_;
  State state_ = State::Untried;
};

}  // namespace tavrune
