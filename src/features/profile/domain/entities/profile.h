#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace tavrune {

// A linked external account: "type" is one of "github", "steam", "twitter",
// "youtube", "twitch", "spotify", "instagram", "reddit", "website"; "name"
// is the handle.
struct Connection {
  QString type;
  QString name;

  bool operator==(const Connection&) const = default;
};

// A user's public profile as GET "/users/profile" answers it. `json` keeps
// the whole reply for the views that read it as a map.
struct Profile {
  QString avatarUrl;
  QString avatarColor;
  QString bannerUrl;
  QString statusText;
  QString bio;
  QString pronouns;
  QList<Connection> connections;
  QJsonObject json;

  bool operator==(const Profile&) const = default;
};

}  // namespace tavrune
