#pragma once

#include "core/di/provider_container.h"
#include "features/store/cosmetics/domain/entities/cosmetics.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

namespace tavrune {

// What every user wears, looked up once per name and shared by every view
// that shows that user (chat rows, member rows, the profile). Names are keys
// in lower case. A failed lookup is not kept: a later view asks again, at
// most once a minute. Signing out (or in as someone else) forgets it all.
class UserCosmeticsFamily : public NotifierBase {
  Q_OBJECT
 public:
  static constexpr qint64 kRetryAfterMs = 60'000;

  explicit UserCosmeticsFamily(ProviderContainer& container);
  ~UserCosmeticsFamily() override;

  // What the user wears as far as known now (empty while loading, after a
  // failure, or for a blank name); starts a lookup when none is known and
  // none ran within the last minute.
  UserCosmetics lookup(const QString& username);
  // Whether the user's entry has a value.
  bool known(const QString& username) const;
  // Reads the user again (the signed-in user after a buy or an equip).
  void refresh(const QString& username);
  // How many lookups went out (for the performance checks).
  int requestsSent() const { return requestsSent_; }

 Q_SIGNALS:
  // One user's entry got a value; views repaint only that user.
  void filled(const QString& key);

 private:
  struct Entry {
    std::optional<UserCosmetics> value;
    bool loading = false;
    qint64 failedAtMs = -1;
    int generation = 0;
  };
  QCoro::Task<> load(QString key, QString username);
  void clear();

  QPointer<ProviderContainer> container_;
  QHash<QString, Entry> entries_;
  int requestsSent_ = 0;
  int generation_ = 0;
  std::shared_ptr<ValueNotifier<std::optional<QString>>> session_;
  std::optional<QString> lastUser_;
};

}  // namespace tavrune
