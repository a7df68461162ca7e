/*
 * Holds codes and links that arrive before a page can use them, in process-wide slots. A seeded
 * flag per slot makes the launch URL count once, until handOver lowers the flags. Invite and
 * referral codes stay until cleared; a guest link is never stored, as take works it out from the
 * launch URL and uses only the flag. The slots have no lock, so callers must keep to one thread.
 */
#include "core/router/pending_codes.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace tavrune {

namespace {

QUrl& launchUrlSlot() {
  static QUrl url;
  return url;
}

// A pending code and whether the launch URL has been looked at.
struct CodeSlot {
  std::optional<QString> code;
  bool seeded = false;
};

CodeSlot& inviteSlot() {
  static CodeSlot slot;
  return slot;
}

CodeSlot& referralSlot() {
  static CodeSlot slot;
  return slot;
}

CodeSlot& guestLinkSlot() {
  static CodeSlot slot;
  return slot;
}

// Trimming lets " ab-12 " pass as "ab-12" and removes the trailing line break that "$" would
// tolerate. A missing value becomes empty text, which both patterns refuse.
std::optional<QString> validCode(const std::optional<QString>& raw, const QRegularExpression& pattern) {
  const QString text = raw.value_or(QString()).trimmed();
  if (!pattern.match(text).hasMatch()) return std::nullopt;
  return text;
}

std::optional<QString> launchValue(const QString& key) {
  const QUrlQuery query(LaunchUrl::get());
  if (!query.hasQueryItem(key)) return std::nullopt;
  // Decoded before the pattern sees it, so "AB%2D12" is judged as "AB-12".
  return query.queryItemValue(key, QUrl::FullyDecoded);
}

const QRegularExpression& invitePattern() {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9-]{3,32}$"));
  return re;
}

const QRegularExpression& referralPattern() {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{3,24}$"));
  return re;
}

}  // namespace

bool isGuestGameCode(const QString& code) {
  // The whole text: "$" alone would let a trailing line break through.
  static const QRegularExpression alphabet(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{1,64}")));
  return alphabet.match(code).hasMatch();
}

bool isMeetingCode(const QString& code) {
  static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9-]{1,64}")));
  return shape.match(code).hasMatch();
}

QUrl LaunchUrl::get() { return launchUrlSlot(); }

// Leaves the seeded flags alone, so it has to run before the codes are first read; after that, a
// new link counts only through handOver.
void LaunchUrl::set(const QUrl& url) { launchUrlSlot() = url; }

void LaunchUrl::handOver(const QUrl& url) {
  launchUrlSlot() = url;
  // Seeding only sets a code the link carries, so a code still pending from
  // before stays unless the new link names another.
  inviteSlot().seeded = false;
  referralSlot().seeded = false;
  guestLinkSlot().seeded = false;
}

std::optional<QString> PendingInvite::code() {
  seedFromLaunchUrl();
  return inviteSlot().code;
}

void PendingInvite::set(const std::optional<QString>& code) {
  if (auto valid = validCode(code, invitePattern())) inviteSlot().code = valid->toUpper();
}

// The seeded flag stays up, so a used code is not taken from the same launch URL again.
void PendingInvite::clear() { inviteSlot().code.reset(); }

void PendingInvite::seedFromLaunchUrl() {
  CodeSlot& slot = inviteSlot();
  if (slot.seeded) return;
  // Raised before the value is read, so a link without an invite also counts as looked at.
  slot.seeded = true;
  set(launchValue(QStringLiteral("invite")));
}

void PendingInvite::resetForTesting() { inviteSlot() = CodeSlot{}; }

std::optional<QString> PendingReferral::code() {
  seedFromLaunchUrl();
  return referralSlot().code;
}

void PendingReferral::set(const std::optional<QString>& code) {
  if (auto valid = validCode(code, referralPattern())) referralSlot().code = *valid;
}

void PendingReferral::clear() { referralSlot().code.reset(); }

void PendingReferral::seedFromLaunchUrl() {
  CodeSlot& slot = referralSlot();
  if (slot.seeded) return;
  slot.seeded = true;
  set(launchValue(QStringLiteral("ref")));
}

void PendingReferral::resetForTesting() { referralSlot() = CodeSlot{}; }

std::optional<QString> PendingGuestLink::take() {
  CodeSlot& slot = guestLinkSlot();
  // The first call spends the link even when it turns out invalid; later calls give none until
  // handOver.
  if (slot.seeded) return std::nullopt;
  slot.seeded = true;
  const QUrl launch = LaunchUrl::get();
  // Kept encoded so that the code is decoded exactly once, in the helper below.
  const QString fragment = launch.fragment(QUrl::FullyEncoded);
  // One plain path segment: nothing in the link may lead elsewhere.
  const auto codeAfter = [&fragment](QLatin1String prefix, bool (*valid)(const QString&)) -> std::optional<QString> {
    if (!fragment.startsWith(prefix)) return std::nullopt;
    // "/g/ab%5F1" becomes "/g/ab_1", while "/g/a%2Fb" decodes to "a/b" and is refused for its
    // slash.
    const QString code = QUrl::fromPercentEncoding(fragment.mid(prefix.size()).toUtf8());
    if (!valid(code)) return std::nullopt;
    return prefix + code;
  };
  if (auto game = codeAfter(QLatin1String("/g/"), isGuestGameCode)) return game;
  if (auto meeting = codeAfter(QLatin1String("/j/"), isMeetingCode)) return meeting;
  // The daily word's link may sit under a web app address with a path of its own.
  QString path = launch.path();
  while (path.endsWith(QLatin1Char('/'))) path.chop(1);
  // "/app/gunluk/" loses its last slash above and yields plain "/gunluk". Any fragment, even a
  // refused one, rules this out.
  if (fragment.isEmpty() && path.endsWith(QLatin1String("/gunluk"))) return QStringLiteral("/gunluk");
  return std::nullopt;
}

void PendingGuestLink::resetForTesting() { guestLinkSlot() = CodeSlot{}; }

}  // namespace tavrune
