#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrune {

// The fields of a channel, shared by the entity and its JSON model so both
// carry exactly the same data. Defaults are those of a missing JSON key.
// `public`/`private` are C++ keywords, hence `isPrivate`.
struct GuildChannelFields {
  QString id;
  QString name;
  QString kind = QStringLiteral("voice");
  int maxUsers = 20;  // 0 or less: no limit
  QString category;
  QString parentId;
  QString topic;
  bool unread = false;
  bool isPrivate = false;
  bool locked = false;
  int mentions = 0;
  bool hasOverwrites = false;
  bool jtc = false;
  QString status;
  QStringList participants;

  bool operator==(const GuildChannelFields&) const = default;
};

// One channel of a guild. An immutable value: change it only through copyWith.
class GuildChannel {
 public:
  using Fields = GuildChannelFields;

  // The fields copyWith may change; the rest always carry over.
  struct Changes {
    std::optional<QString> name;
    std::optional<QString> kind;
    std::optional<int> maxUsers;
    std::optional<QString> parentId;
    std::optional<QString> topic;
    std::optional<bool> isPrivate;
    std::optional<bool> locked;
    std::optional<bool> jtc;
  };

  GuildChannel() = default;
  explicit GuildChannel(Fields fields) : f_(std::move(fields)) {}

  const QString& id() const { return f_.id; }
  const QString& name() const { return f_.name; }
  const QString& kind() const { return f_.kind; }
  int maxUsers() const { return f_.maxUsers; }
  const QString& category() const { return f_.category; }
  const QString& parentId() const { return f_.parentId; }
  const QString& topic() const { return f_.topic; }
  bool unread() const { return f_.unread; }
  bool isPrivate() const { return f_.isPrivate; }
  bool locked() const { return f_.locked; }
  int mentions() const { return f_.mentions; }
  bool hasOverwrites() const { return f_.hasOverwrites; }
  bool jtc() const { return f_.jtc; }
  const QString& status() const { return f_.status; }
  const QStringList& participants() const { return f_.participants; }
  const Fields& fields() const { return f_; }

  bool isVoice() const;
  bool isText() const;
  bool isAnnouncement() const;
  bool isForum() const;
  bool isStage() const;

  GuildChannel copyWith(const Changes& changes) const;

  bool operator==(const GuildChannel&) const = default;
  QString toString() const;

 private:
  Fields f_;
};

size_t qHash(const GuildChannelFields& f, size_t seed = 0);
size_t qHash(const GuildChannel& c, size_t seed = 0);

// "Name(id: ..., name: ..., ...)" for logs.
QString describeChannelFields(const QString& className, const GuildChannelFields& f);

}  // namespace tavrune
