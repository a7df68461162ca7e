/*
 * Turns an error text into a message in the current language: the text is brought to one form,
 * looked up in a fixed table of translation keys, and the key found, or the fallback, goes to
 * L10n::t(). The lookup compares whole texts, so "no access" with a full stop or one more word
 * after it gets the fallback.
 */
#include "core/app_kernel/server_error_text.h"

#include "core/app_kernel/l10n.h"

#include <QHash>

namespace tavrune {

namespace {

// The texts on the left must be lower case without blanks at either end, because only the incoming
// text is normalized; an entry written "No access" would never match. Several texts may share a
// key: "verify_email" and "email_unverified" both lead to "err_join_verify_email".
const QHash<QString, QString>& serverErrorKeys() {
  // Built on the first call and only read afterwards, so it does not depend on the order in which
  // globals of other source files are set up.
  static const QHash<QString, QString> keys = {
      {QStringLiteral("no permission"), QStringLiteral("no_perm")},
      {QStringLiteral("no access"), QStringLiteral("err_no_access")},
      {QStringLiteral("not a member"), QStringLiteral("err_not_member")},
      {QStringLiteral("user not found"), QStringLiteral("err_user_not_found")},
      {QStringLiteral("channel not found"), QStringLiteral("err_channel_not_found")},
      {QStringLiteral("message not found"), QStringLiteral("err_message_not_found")},
      {QStringLiteral("role not found"), QStringLiteral("err_role_not_found")},
      {QStringLiteral("channel is read-only"), QStringLiteral("err_readonly")},
      {QStringLiteral("you are timed out"), QStringLiteral("err_timed_out")},
      {QStringLiteral("slowmode active"), QStringLiteral("slowmode_wait")},
      {QStringLiteral("blocked by automod"), QStringLiteral("err_automod")},
      {QStringLiteral("only the owner"), QStringLiteral("err_owner_only")},
      {QStringLiteral("you can't moderate this member"), QStringLiteral("err_cant_moderate")},
      {QStringLiteral("that role is above your highest role"), QStringLiteral("err_role_above")},
      {QStringLiteral("not your message"), QStringLiteral("err_not_your_message")},
      {QStringLiteral("not your application"), QStringLiteral("err_not_your_app")},
      {QStringLiteral("no such bot"), QStringLiteral("err_no_bot")},
      {QStringLiteral("invalid emoji"), QStringLiteral("err_invalid_emoji")},
      {QStringLiteral("invalid code"), QStringLiteral("err_invalid_code")},
      {QStringLiteral("invalid or expired code"), QStringLiteral("err_invalid_code")},
      {QStringLiteral("username already taken"), QStringLiteral("err_username_taken")},
      {QStringLiteral("username or email already taken"), QStringLiteral("err_username_taken")},
      {QStringLiteral("that name is already taken"), QStringLiteral("err_name_taken")},
      {QStringLiteral("email already in use"), QStringLiteral("err_email_taken")},
      {QStringLiteral("a valid email is required"), QStringLiteral("err_invalid_email")},
      {QStringLiteral("name required"), QStringLiteral("err_name_required")},
      {QStringLiteral("you are banned"), QStringLiteral("err_banned")},
      {QStringLiteral("announcement_readonly"), QStringLiteral("err_announcement_readonly")},
      {QStringLiteral("accept_rules"), QStringLiteral("err_accept_rules")},
      {QStringLiteral("verify_email"), QStringLiteral("err_join_verify_email")},
      {QStringLiteral("email_unverified"), QStringLiteral("err_join_verify_email")},
      {QStringLiteral("account_too_new"), QStringLiteral("err_join_account_new")},
      {QStringLiteral("raid_lockdown"), QStringLiteral("err_join_raid_lockdown")},
  };
  return keys;
}

}  // namespace

QString tServerError(const QString& errorText, const QString& fallbackKey) {
  // " No Access " becomes "no access" and finds "err_no_access". Blanks inside the text stay, so
  // two between the words would miss the entry.
  const QString normalized = errorText.trimmed().toLower();
  // The fallback is a translation key too, not a finished message, and goes through the same
  // lookup in L10n.
  return L10n::t(serverErrorKeys().value(normalized, fallbackKey));
}

}  // namespace tavrune
