#pragma once

#include "core/di/provider_container.h"
#include "features/store/cosmetics/domain/entities/cosmetics.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

namespace tavrune {

// What every user wears, looked up once per name for the whole run and shared
// by every view that shows that user (chat rows, member rows, the profile).
// Names are keys in lower case, so one user typed two ways costs one request.
// The first answer stays, a failure as the empty look included: nothing
// reloads an entry, neither a buy or equip in the store nor signing out.
class UserCosmeticsFamily : public NotifierBase {
  Q_OBJECT
 public:
  explicit UserCosmeticsFamily(ProviderContainer& container);
  ~UserCosmeticsFamily() override;

  // What the user wears as far as known now (empty while loading, after a
  // failure, or for a blank name); starts the lookup the first time.
  UserCosmetics lookup(const QString& username);
  // Whether the user's entry has a value.
  bool known(const QString& username) const;
  // How many lookups went out (for the performance checks).
  int requestsSent() const { return requestsSent_; }

 Q_SIGNALS:
  // One user's entry got a value; views repaint only that user.
  void filled(const QString& key);

 private:
  struct Entry {
    std::optional<UserCosmetics> value;
    bool loading = false;
  };
  QCoro::Task<> load(QString key, QString username);

  QPointer<ProviderContainer> container_;
  QHash<QString, Entry> entries_;
  int requestsSent_ = 0;
};

}  // namespace tavrune
