#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavrune {

// A media token of the service for the VideoRoom backend has two parts,
// "<claim>:<secret>". The secret is what the media server was given to let
// the user in; it stays with the client. The claim, "<payload>.<signature>"
// (both base64url), is public: the payload names the user, the room, the
// first of the feed ids the user may publish under, and the service's public
// key; the signature is the service's Ed25519 signature of the payload text.
// A publisher shows its claim as its display, so the others can check who it
// is: the media server's displays are chosen by each client, and only what
// the service signed, for the feed id the server itself reports, names a
// participant.
struct MediaIdentityClaim {
  QString identity;
  qint64 room = 0;
  qint64 firstFeed = 0;
  // The JSON object text the service keeps for the participant ("premium",
  // "bot", "group", join and leave sounds); empty when it sets none.
  QString metadata;
  // The raw 32-byte Ed25519 public key of the service.
  QByteArray serviceKey;
  // The public part, shown as the own display.
  QString claimText;
  // What the media server checks.
  QString serverToken;
};

// The own feeds: microphone, camera, screen.
inline constexpr qint64 kFeedsPerClaim = 3;
// Room and feed numbers travel as JSON numbers: whole numbers exact in a
// double. A claim naming one past that is refused, so the feed arithmetic
// of a claim never leaves the range.
inline constexpr qint64 kMaxMediaNumber = (qint64(1) << 53) - 1;

// The claim a token carries, unchecked (the own token comes from the
// service itself); none when it is no claim with a secret.
std::optional<MediaIdentityClaim> readMediaIdentityClaim(const QString& token);

// Whom a publisher's display names, and with what metadata: a claim signed
// with `serviceKey` for `room` whose feed ids cover `feed`; none for anything
// else.
std::optional<MediaIdentityClaim> vouchedClaim(const QString& display, const QByteArray& serviceKey, qint64 room,
                                               qint64 feed);

}  // namespace tavrune
