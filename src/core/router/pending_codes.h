#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace tavrune {

// The URL the process was launched with; start-up sets it (for example from
// a link handed over on the command line). Empty when there was none.
class LaunchUrl {
 public:
  static QUrl get();
  static void set(const QUrl& url);
  // A link a later start of the program handed to this one: it takes the
  // launch URL's place, and its invite, referral and guest link are taken
  // again as a start with it would take them.
  static void handOver(const QUrl& url);
};

// An invite code kept across sign-in: from the launch URL's "invite" query
// value or an "/invite/<code>" location. Stored upper-cased; a value outside
// [A-Za-z0-9-]{3,32} leaves the previous one.
class PendingInvite {
 public:
  // Seeds once, then answers the pending code.
  static std::optional<QString> code();
  static void set(const std::optional<QString>& code);
  // The invite-accept page consumes the code when it opens.
  static void clear();
  // Takes "invite" of the launch URL once per process.
  static void seedFromLaunchUrl();
  static void resetForTesting();
};

// A referral code from the launch URL's "ref", kept as it is; a value outside
// [A-Za-z0-9_-]{3,24} leaves the previous one.
class PendingReferral {
 public:
  static std::optional<QString> code();
  static void set(const std::optional<QString>& code);
  // Cleared once the referral claim has been answered.
  static void clear();
  static void seedFromLaunchUrl();
  static void resetForTesting();
};

// A guest-game code as the service makes them: letters, digits, "-" and "_",
// 1 to 64 of them. Checked on the decoded text, so nothing that a link
// percent-encodes (markup, "/", "..", control bytes) reaches a request.
bool isGuestGameCode(const QString& code);

// Meeting codes come from outside (a link, a reply): only letters, digits
// and "-" name a meeting, anything else is refused before it reaches a path
// or a settings key.
bool isMeetingCode(const QString& code);

// A guest link the process was launched with: a game's (the web app's
// address, "#/g/" and the code), a meeting's ("#/j/" and the code) or the
// daily word's (the address followed by "/gunluk"). Its location is handed
// out once, so the first page shown is the guest page and going back leads
// home.
class PendingGuestLink {
 public:
  static std::optional<QString> take();
  static void resetForTesting();
};

}  // namespace tavrune
