/*
 * Derives management rights from the role text, where an empty role gives none, and forwards
 * printing and hashing to the field helpers.
 */
#include "features/community/guilds/domain/entities/guild.h"

namespace tavrune {

bool Guild::canManage() const { return f_.myRole == u"owner" || f_.myRole == u"admin"; }
bool Guild::isOwner() const { return f_.myRole == u"owner"; }

QString Guild::toString() const { return describeGuildFields(QStringLiteral("Guild"), f_); }

size_t qHash(const Guild& g, size_t seed) { return qHash(g.fields(), seed); }

}  // namespace tavrune
