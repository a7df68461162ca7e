#pragma once

#include <QByteArray>
#include <QString>

namespace tavrune {

// Whether `signatureBase64` is a valid Ed25519 signature of `data` under the
// raw 32-byte public key `publicKeyBase64`. Malformed input is simply false.
bool verifyInstallerSignature(const QByteArray& data, const QString& signatureBase64, const QString& publicKeyBase64);

// The key the client trusts for installers: a setting whose default is the
// release key built into the client.
QString updatePublicKey();
void setUpdatePublicKey(const QString& publicKeyBase64);

}  // namespace tavrune
