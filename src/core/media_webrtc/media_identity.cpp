/*
 * Takes media tokens and publishers' displays apart and turns the payload inside into a
 * MediaIdentityClaim. Both entry points share splitClaim and readPayload: readMediaIdentityClaim
 * first cuts off the secret and checks no signature, while vouchedClaim verifies the signature
 * before it parses any of the payload, then compares room and feed. A step that fails ends the
 * whole read in nullopt, and no state is kept between calls.
 */
#include "core/media_webrtc/media_identity.h"

#include "core/json/json_read.h"

#include <openssl/evp.h>

#include <memory>

namespace tavrune {

namespace {

constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

struct ClaimParts {
  QByteArray payloadText;
  QByteArray signature;
};

// Wants exactly one dot with text before it: "p.s" splits, ".s" and "p.s.t" do not. The payload
// stays in base64, because the signature covers that text and not the decoded JSON.
std::optional<ClaimParts> splitClaim(const QString& token) {
  const QByteArray text = token.toLatin1();
  const qsizetype dot = text.indexOf('.');
  if (dot <= 0 || dot != text.lastIndexOf('.')) return std::nullopt;
  const auto signature = QByteArray::fromBase64Encoding(text.mid(dot + 1), kBase64Url | QByteArray::AbortOnBase64DecodingErrors);
  if (!signature) return std::nullopt;
  return ClaimParts{text.left(dot), *signature};
}

bool ed25519Verifies(const QByteArray& key, const QByteArray& message, const QByteArray& signature) {
  if (key.size() != 32 || signature.size() != 64) return false;
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                                  static_cast<size_t>(key.size())),
      &EVP_PKEY_free);
  if (!pkey) return false;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  // The digest argument stays null because Ed25519 does its own hashing; OpenSSL refuses a digest
  // named here.
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  // Only 1 means a match; OpenSSL answers 0 or a negative number for a bad signature or an error.
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                          static_cast<size_t>(signature.size()),
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<size_t>(message.size())) == 1;
}

std::optional<MediaIdentityClaim> readPayload(const QByteArray& payloadText) {
  const auto decoded = QByteArray::fromBase64Encoding(payloadText, kBase64Url | QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  const std::optional<QJsonObject> o = json::parseObject(*decoded);
  if (!o) return std::nullopt;
  MediaIdentityClaim claim;
  claim.identity = o->value(QLatin1String("u")).toString();
  // A number that cannot be read becomes 0, which the range check at the end refuses.
  claim.room = json::strictInt(o->value(QLatin1String("r"))).value_or(0);
  claim.firstFeed = json::strictInt(o->value(QLatin1String("f"))).value_or(0);
  const auto key = QByteArray::fromBase64Encoding(o->value(QLatin1String("k")).toString().toLatin1(),
                                                  kBase64Url | QByteArray::AbortOnBase64DecodingErrors);
  // An undecodable key leaves serviceKey empty. readMediaIdentityClaim refuses that by its size;
  // vouchedClaim checks against its caller's key, never this one.
  if (key) claim.serviceKey = *key;
  // Signed with the rest, so no participant can dress itself up.
  const QJsonValue metadata = o->value(QLatin1String("m"));
  claim.metadata = metadata.isObject() || metadata.isString() ? json::text(metadata) : QString();
  if (claim.identity.isEmpty() || claim.room <= 0 || claim.room > kMaxMediaNumber || claim.firstFeed <= 0 ||
      claim.firstFeed > kMaxMediaNumber - kFeedsPerClaim) {
    return std::nullopt;
  }
  return claim;
}

}  // namespace

std::optional<MediaIdentityClaim> readMediaIdentityClaim(const QString& token) {
  const qsizetype colon = token.indexOf(QLatin1Char(':'));
  if (colon <= 0 || colon == token.size() - 1) return std::nullopt;
  const QString claimText = token.left(colon);
  const std::optional<ClaimParts> parts = splitClaim(claimText);
  if (!parts) return std::nullopt;
  std::optional<MediaIdentityClaim> claim = readPayload(parts->payloadText);
  if (!claim || claim->serviceKey.size() != 32) return std::nullopt;
  claim->claimText = claimText;
  // The cut is at the first colon, so the secret may hold further ones.
  claim->serverToken = token.mid(colon + 1);
  return claim;
}

std::optional<MediaIdentityClaim> vouchedClaim(const QString& display, const QByteArray& serviceKey, qint64 room,
                                               qint64 feed) {
  const std::optional<ClaimParts> parts = splitClaim(display);
  if (!parts || !ed25519Verifies(serviceKey, parts->payloadText, parts->signature)) return std::nullopt;
  const std::optional<MediaIdentityClaim> claim = readPayload(parts->payloadText);
  if (!claim || claim->room != room) return std::nullopt;
  // The range is half open: with firstFeed 100 the feeds 100, 101 and 102 pass and 103 does not.
  if (feed < claim->firstFeed || feed >= claim->firstFeed + kFeedsPerClaim) return std::nullopt;
  return claim;
}

}  // namespace tavrune
