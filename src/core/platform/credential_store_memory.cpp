#include "core/platform/credential_store_memory.h"

namespace tavrune {

QCoro::Task<CredentialRead> MemoryCredentialStore::read(QString key) {
  auto it = values_.constFind(key);
  co_return CredentialRead{true, it == values_.constEnd() ? std::nullopt : std::optional<QString>(*it)};
}

QCoro::Task<bool> MemoryCredentialStore::write(QString key, QString value) {
  values_.insert(key, value);
  co_return true;
}

QCoro::Task<bool> MemoryCredentialStore::remove(QString key) {
  values_.remove(key);
  co_return true;
}

}  // namespace tavrune
