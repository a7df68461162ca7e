#pragma once

#include "features/social/profile/domain/entities/profile.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

class ProviderContainer;

// The profile category's state and operations. A save sends every field at
// once, so nothing is saved until the profile has been read: a save built on
// empty fields would erase what the service holds. A save asked for while
// one runs is sent again after it, with the fields as they are then.
class ProfileSectionController : public QObject {
  Q_OBJECT
 public:
  ProfileSectionController(ProviderContainer& container, std::optional<QString> token,
                           std::optional<QString> username, QObject* parent = nullptr);

  bool available() const { return token_ && username_; }
  bool loaded() const { return loaded_; }
  bool saving() const { return saving_; }
  bool canSave() const { return loaded_ && !saving_; }

  std::optional<QString> avatarColor, avatarUrl, bannerUrl;
  QString statusText, bio, pronouns;
  QList<Connection> linked;
  QString connType = QStringLiteral("github");

  QCoro::Task<> load();
  // Answers whether the service took the profile (a queued save answers for
  // the last round it rode on).
  QCoro::Task<bool> save();
  // After an upload, an avatar or banner change, and a removal: each saves.
  QCoro::Task<bool> setAvatar(QString path);
  QCoro::Task<bool> setBanner(QString path);
  QCoro::Task<bool> removeBanner();

  // Each answers whether the list changed.
  QCoro::Task<bool> addConnection(QString handle);
  QCoro::Task<bool> removeConnection(QString type);

  // The status field with `emoji` in front (picker).
  static QString withEmoji(const QString& emoji, const QString& status);
  // The six fields in the order the service takes them.
  QJsonObject profileBody() const;

 Q_SIGNALS:
  void changed();
  void message(const QString& key);

 private:
  ProviderContainer& container_;
  std::optional<QString> token_, username_;
  bool loaded_ = false;
  bool saving_ = false;
  bool saveAgain_ = false;
};

}  // namespace tavrune
