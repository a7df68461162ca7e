#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tavrune {

// What the external identity provider's redirect yields: the service, not
// the client, trades the code for tokens, and needs the PKCE verifier and the
// exact redirect address for that.
struct GoogleAuthCode {
  QString code;
  QString codeVerifier;
  QString redirectUri;
};

// Opens an address in the system browser.
using BrowserOpener = std::function<void(const QString& url)>;

// The browser of the sign-in flow. The data layer cannot see the UI kit, so
// start-up installs the shared safeLaunch here; while it is unset the browser
// is not opened and the flow runs to its time limit.
BrowserOpener& googleSignInBrowserHook();

// Runs the authorization-code flow with PKCE through the system browser and a
// redirect to a listener on 127.0.0.1 (ports 43117 to 43119). Answers none
// when the flow ends without a code (300 s passed, the provider refused, or
// the code was empty). Throws std::runtime_error when no port is free.
QCoro::Task<std::optional<GoogleAuthCode>> acquireGoogleAuthCode(QString clientId);

}  // namespace tavrune
