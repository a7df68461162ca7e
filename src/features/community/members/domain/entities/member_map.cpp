/*
 * Reads single fields out of a member's JSON object and supplies the fallback when a field is
 * missing or unusable. The functions keep no state and leave the object unchanged, so they can be
 * called in any order.
 */
#include "features/community/members/domain/entities/member_map.h"

#include "core/json/json_read.h"

namespace tavrune {

namespace {

// Stricter than json::text for picture fields: a number or an object gives the empty text.
QString textOnly(const QJsonValue& v) { return v.isString() ? v.toString() : QString(); }

}  // namespace

QString memberUsername(const QJsonObject& m) { return json::text(m.value(u"username")); }

QString memberNickname(const QJsonObject& m) { return json::text(m.value(u"nickname")); }

QString memberAvatar(const QJsonObject& m) { return textOnly(m.value(u"avatar")); }

QString memberBanner(const QJsonObject& m) { return textOnly(m.value(u"banner")); }

QString memberColor(const QJsonObject& m) {
  const QJsonValue color = m.value(u"color");
  // "roleColor" is consulted only when "color" is not present; the two are never mixed.
  return json::text(json::present(color) ? color : m.value(u"roleColor"));
}

QString memberRole(const QJsonObject& m) {
  const QJsonValue role = m.value(u"role");
  return json::present(role) ? json::text(role) : QStringLiteral("member");
}

QString memberRoleName(const QJsonObject& m) { return json::text(m.value(u"roleName")); }

QString memberStatus(const QJsonObject& m) {
  const QString status = json::text(m.value(u"status"));
  // Any other status, such as "offline" or one unknown here, reads as the empty text.
  if (status == u"online" || status == u"idle" || status == u"dnd") return status;
  return {};
}

bool memberIsBot(const QJsonObject& m) { return json::isTrue(m.value(u"bot")); }

MembersPage readMembersPage(const QJsonObject& reply) {
  MembersPage page;
  page.members = json::objects(reply.value(u"members"));
  const QJsonValue cursor = reply.value(u"nextCursor");
  // A null or missing cursor leaves nextCursor unset, which ends the paging.
  if (cursor.isString()) page.nextCursor = cursor.toString();
  return page;
}

}  // namespace tavrune
