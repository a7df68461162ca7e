#pragma once

#include <QJsonObject>
#include <QString>

namespace tavrune {

// One item of the bans list of a guild.
class Ban {
 public:
  static Ban fromJson(const QJsonObject& json);

  const QString& username() const { return username_; }
  const QString& by() const { return by_; }
  // May be empty.
  const QString& reason() const { return reason_; }

 private:
  Ban() = default;
  QString username_;
  QString by_;
  QString reason_;
};

}  // namespace tavrune
