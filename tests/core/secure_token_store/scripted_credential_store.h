#pragma once

#include "core/platform/credential_store.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace tavrune::testing {

// A credential store whose operations can be made to fail, with a log of
// what was asked of it.
class ScriptedCredentialStore final : public CredentialStore {
 public:
  QHash<QString, QString> values;
  QSet<QString> failReads;   // keys whose reads fail
  bool failAll = false;      // every operation fails
  bool failWrites = false;   // writes and removals fail
  QStringList calls;

  QCoro::Task<CredentialRead> read(QString key) override {
    calls.append("read " + key);
    if (failAll || failReads.contains(key)) co_return CredentialRead{false, std::nullopt};
    auto it = values.constFind(key);
    co_return CredentialRead{true, it == values.constEnd() ? std::nullopt : std::optional<QString>(*it)};
  }
  QCoro::Task<bool> write(QString key, QString value) override {
    calls.append("write " + key);
    if (failAll || failWrites) co_return false;
    values.insert(key, value);
    co_return true;
  }
  QCoro::Task<bool> remove(QString key) override {
    calls.append("remove " + key);
    if (failAll || failWrites) co_return false;
    values.remove(key);
    co_return true;
  }
  bool persistent() const override { return true; }
  QString lastError() const override { return failAll ? QStringLiteral("no keyring daemon") : QString(); }
};

}  // namespace tavrune::testing
