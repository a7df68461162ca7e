#include "core/platform/credential_store_fallback.h"

#include "core/logging/app_logger.h"

namespace tavrune {

FallbackCredentialStore::FallbackCredentialStore(std::unique_ptr<CredentialStore> primary)
    : primary_(std::move(primary)) {}

bool FallbackCredentialStore::settle(bool primaryOk) {
  if (primaryOk) {
    if (state_ == State::Untried) state_ = State::Answering;
    return false;
  }
  if (state_ == State::Answering) return false;
  if (state_ == State::Untried) {
    state_ = State::InMemory;
    QString reason = primary_->lastError();
    if (reason.isEmpty()) reason = QStringLiteral("no answer");
    AppLogger::instance().w(QStringLiteral("Secure credential store unavailable (") + reason +
                            QStringLiteral("); session tokens are kept in memory for this run only"));
  }
  return true;
}

QCoro::Task<CredentialRead> FallbackCredentialStore::read(QString key) {
  if (state_ != State::InMemory) {
    CredentialRead result = co_await primary_->read(key);
    if (!settle(result.ok)) co_return result;
  }
  co_return co_await memory_.read(key);
}

QCoro::Task<bool> FallbackCredentialStore::write(QString key, QString value) {
  if (state_ != State::InMemory) {
    const bool ok = co_await primary_->write(key, value);
    if (!settle(ok)) co_return ok;
  }
  co_return co_await memory_.write(key, value);
}

QCoro::Task<bool> FallbackCredentialStore::remove(QString key) {
  if (state_ != State::InMemory) {
    const bool ok = co_await primary_->remove(key);
    if (!settle(ok)) co_return ok;
  }
  co_return co_await memory_.remove(key);
}

}  // namespace tavrune
