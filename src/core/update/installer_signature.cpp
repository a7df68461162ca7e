/*
 * Checks downloaded installers against an Ed25519 signature with OpenSSL and holds the public key
 * used for it. Key and signature arrive as base64 text, are decoded strictly and must have their
 * exact lengths before OpenSSL sees them. The key is a process-wide setting that starts as the
 * built-in release key.
 */
#include "core/update/installer_signature.h"

#include <openssl/evp.h>

#include <memory>

namespace tavrune {

namespace {

constexpr int kEd25519KeyBytes = 32;
constexpr int kEd25519SignatureBytes = 64;

const QString kReleaseUpdatePublicKey = QStringLiteral("9hgO2jlJUtrNHF6NDZclFqOFBY5qnvn09E+qFQIrnsU=");

QString& configuredUpdatePublicKey() {
  static QString key = kReleaseUpdatePublicKey;
  return key;
}

// Strict base64: a stray character must not quietly shorten a key.
std::optional<QByteArray> strictBase64(const QString& text) {
  // Surrounding white space, such as a line break from a settings file, is trimmed first because
  // the strict decoder would reject it.
  auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return *decoded;
}

}  // namespace

bool verifyInstallerSignature(const QByteArray& data, const QString& signatureBase64, const QString& publicKeyBase64) {
  const auto key = strictBase64(publicKeyBase64);
  const auto signature = strictBase64(signatureBase64);
  // The raw sizes of 32 and 64 bytes correspond to 44 and 88 base64 characters with padding.
  if (!key || !signature || key->size() != kEd25519KeyBytes || signature->size() != kEd25519SignatureBytes) {
    return false;
  }
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key->constData()),
                                  static_cast<size_t>(key->size())),
      &EVP_PKEY_free);
  if (!pkey) return false;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  // The digest argument stays null because Ed25519 does its own hashing, and OpenSSL rejects a
  // separate digest for it.
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  // Compared with 1 because OpenSSL may report errors as negative values, which would turn into
  // true as a bool. Ed25519 has no incremental form here, so the whole installer is passed in one
  // call.
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature->constData()),
                          static_cast<size_t>(signature->size()),
                          reinterpret_cast<const unsigned char*>(data.constData()),
                          static_cast<size_t>(data.size())) == 1;
}

QString updatePublicKey() { return configuredUpdatePublicKey(); }

void setUpdatePublicKey(const QString& publicKeyBase64) {
  // An empty text restores the release key. Other text is not checked here; a malformed key makes
  // each later verification return false.
  configuredUpdatePublicKey() = publicKeyBase64.isEmpty() ? kReleaseUpdatePublicKey : publicKeyBase64;
}

}  // namespace tavrune
