/*
 * Makes media tokens of two parts, a claim signed with a key made per object and a random secret,
 * and keeps the current secret and first feed id under user and channel. The media server is told
 * the secret alone, through its admin interface. Issuing a token replaces the one held before, and
 * revoking forgets it here and asks the server to drop it.
 */
#include "media_room_tokens.h"

#include "janus_admin.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <openssl/evp.h>

#include <memory>

namespace tavrune::testing {

namespace {

constexpr auto kTokenBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// The newline keeps the two parts apart: "ab" with "c" and "a" with "bc" give different keys.
QString issuedKey(const QString& user, const QString& channel) { return user + QLatin1Char('\n') + channel; }

}  // namespace

MediaRoomTokens::MediaRoomTokens(QUrl adminUrl, QString adminSecret)
    : adminUrl_(std::move(adminUrl)), adminSecret_(std::move(adminSecret)) {
  // If key generation fails, key_ stays null, sign() returns an empty string and issue() returns
  // none.
  key_ = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  unsigned char raw[32];
  size_t length = sizeof(raw);
  if (key_ && EVP_PKEY_get_raw_public_key(key_, raw, &length) == 1) {
    publicKey_ = QByteArray(reinterpret_cast<const char*>(raw), static_cast<qsizetype>(length));
  }
}

MediaRoomTokens::~MediaRoomTokens() { EVP_PKEY_free(key_); }

QString MediaRoomTokens::sign(const QString& user, qint64 room, qint64 firstFeed, const QString& metadata) const {
  QJsonObject payload{{"u", user}, {"r", room}, {"f", firstFeed},
                      {"k", QString::fromLatin1(publicKey_.toBase64(kTokenBase64))}};
  if (!metadata.isEmpty()) payload.insert(QStringLiteral("m"), metadata);
  // The signature covers this base64 text, not the JSON behind it, so a checker must verify the
  // characters as received before decoding them.
  const QByteArray payloadText = QJsonDocument(payload).toJson(QJsonDocument::Compact).toBase64(kTokenBase64);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  QByteArray signature(64, '\0');
  size_t length = static_cast<size_t>(signature.size());
  // Ed25519 takes no separate digest, hence the null digest argument and the one-shot signing
  // call; its signature fills the 64 bytes.
  if (!key_ || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key_) != 1 ||
      EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                     reinterpret_cast<const unsigned char*>(payloadText.constData()),
                     static_cast<size_t>(payloadText.size())) != 1) {
    return {};
  }
  signature.resize(static_cast<qsizetype>(length));
  return QString::fromLatin1(payloadText + '.' + signature.toBase64(kTokenBase64));
}

std::optional<QString> MediaRoomTokens::issue(const QString& user, const QString& channel, qint64 room,
                                              const QString& metadata) {
  // Feed ids below 2^52 leave room for the user's camera and screen feeds.
  const qint64 firstFeed = 1 + static_cast<qint64>(QRandomGenerator::system()->bounded(quint64(1) << 52));
  const QString claim = sign(user, room, firstFeed, metadata);
  QByteArray secretBytes(24, '\0');
  // Filled as six 32-bit words, so the byte count must stay a multiple of four; 24 bytes become 32
  // base64 characters.
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(secretBytes.data()), secretBytes.size() / 4);
  const QString secret = QString::fromLatin1(secretBytes.toBase64(kTokenBase64));
  if (claim.isEmpty()) return std::nullopt;
  // The server takes the new secret before the old one is revoked, so a refusal leaves the user's
  // present token working.
  if (!adminUrl_.isEmpty() && !addToServer(secret)) return std::nullopt;
  // Must come before the inserts: it removes whatever is stored under the same key, which would be
  // the new token.
  revoke(user, channel);
  issued_.insert(issuedKey(user, channel), secret);
  feeds_.insert(issuedKey(user, channel), firstFeed);
  return claim + QLatin1Char(':') + secret;
}

void MediaRoomTokens::revoke(const QString& user, const QString& channel) {
  const QString secret = issued_.take(issuedKey(user, channel));
  feeds_.remove(issuedKey(user, channel));
  if (!secret.isEmpty() && !adminUrl_.isEmpty()) removeFromServer(secret);
}

std::optional<qint64> MediaRoomTokens::firstFeedOf(const QString& user, const QString& channel) const {
  const auto it = feeds_.constFind(issuedKey(user, channel));
  if (it == feeds_.constEnd()) return std::nullopt;
  return *it;
}

bool MediaRoomTokens::addToServer(const QString& token) const { return adminRequest("add_token", token); }

bool MediaRoomTokens::removeFromServer(const QString& token) const { return adminRequest("remove_token", token); }

bool MediaRoomTokens::adminRequest(const char* request, const QString& token) const {
  QJsonObject body{{"janus", request}, {"token", token}, {"admin_secret", adminSecret_},
                   {"transaction", QString::number(QRandomGenerator::global()->generate64())}};
  if (qstrcmp(request, "add_token") == 0) body.insert(QStringLiteral("plugins"), QJsonArray{"janus.plugin.videoroom"});
  // No answer gives an empty object, which has no "janus" value and so counts as failure.
  return postToJanusAdmin(adminUrl_, body).value(QLatin1String("janus")).toString() == QLatin1String("success");
}

}  // namespace tavrune::testing
