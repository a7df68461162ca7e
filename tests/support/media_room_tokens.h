#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>

typedef struct evp_pkey_st EVP_PKEY;

namespace tavrune::testing {

// The service's side of the VideoRoom media tokens (the claim format is in
// core/media_webrtc/media_identity.h): signs each user's token, adds it to
// the media server through its admin interface so the server refuses any
// other, and revokes it when the user leaves.
class MediaRoomTokens {
 public:
  // An empty `adminUrl` signs tokens without adding them (a media server
  // that checks none).
  explicit MediaRoomTokens(QUrl adminUrl = {}, QString adminSecret = {});
  ~MediaRoomTokens();
  MediaRoomTokens(const MediaRoomTokens&) = delete;
  MediaRoomTokens& operator=(const MediaRoomTokens&) = delete;

  // A fresh token for the user in the room ("<claim>:<secret>"), replacing
  // the one the user had for `channel`; none when the media server did not
  // take the secret.
  // `metadata` is the participant's JSON object text ("premium", "bot" ...),
  // signed into the claim; none when empty.
  std::optional<QString> issue(const QString& user, const QString& channel, qint64 room,
                               const QString& metadata = QString());
  // Revokes the user's token for `channel`, if any.
  void revoke(const QString& user, const QString& channel);
  // The first feed id of the user's token for `channel` (its camera and
  // screen feeds follow); none without a token.
  std::optional<qint64> firstFeedOf(const QString& user, const QString& channel) const;

  // A claim signed with the service's key, whatever its parts (the public
  // half of a token).
  QString sign(const QString& user, qint64 room, qint64 firstFeed, const QString& metadata = QString()) const;
  // Asks the media server to take a secret (add) or drop it (remove).
  bool addToServer(const QString& token) const;
  bool removeFromServer(const QString& token) const;

 private:
  bool adminRequest(const char* request, const QString& token) const;

  QUrl adminUrl_;
  QString adminSecret_;
  EVP_PKEY* key_ = nullptr;
  QByteArray publicKey_;
  QHash<QString, QString> issued_;  // user and channel -> secret
  QHash<QString, qint64> feeds_;  // user and channel -> first feed id
};

}  // namespace tavrune::testing
