#pragma once

#include <QString>

#include <optional>

namespace tavrune {

// Copies the session into the providers of appContainer (empty texts count
// as none) and attaches the call service while a token is set, detaching it
// otherwise. Needs appContainer; without one it does nothing.
void syncSessionProviders(const std::optional<QString>& username, const std::optional<QString>& token);

// Adopts a token the service sent in a reply header for the current user.
// An empty token or the token already in use is ignored; the session's own
// token field stays as it was.
void applyRefreshedToken(const QString& token);

}  // namespace tavrune
