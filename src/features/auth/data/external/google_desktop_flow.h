#pragma once

#include "features/auth/data/external/google_auth_code.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

// The provider's published accounts host; the authorization endpoint is
// "/o/oauth2/v2/auth" under it.
inline const QString kGoogleAuthBase = QStringLiteral("https://accounts.google.com");
inline const QList<quint16> kGoogleRedirectPorts{43117, 43118, 43119};
inline constexpr qint64 kGoogleSignInLimitMs = 300'000;

struct GoogleFlowOptions {
  BrowserOpener openBrowser;
  QString authBase = kGoogleAuthBase;
  // Tried in order; the first free one takes the redirect.
  QList<quint16> redirectPorts = kGoogleRedirectPorts;
};

// The address the browser opens, with its query in the provider's order.
QString googleAuthorizationUrl(const QString& authBase, const QString& clientId, const QString& redirectUri,
                               const QString& challenge, const QString& state);

// acquireGoogleAuthCode with its browser and provider host given.
QCoro::Task<std::optional<GoogleAuthCode>> runGoogleDesktopFlow(QString clientId, GoogleFlowOptions options);

}  // namespace tavrune
