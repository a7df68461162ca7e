#pragma once

#include "features/community/guilds/presentation/controllers/guilds_controller.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

// A service never needs this many pages for one guild; past it (or at a
// cursor it already gave) the reading stops with what it has.
inline constexpr int kEveryMemberMaxPages = 1000;

// Every member of the guild, page after page in the service's order, for the
// pickers that must offer anyone, not just the first page. Throws the
// failure of any page.
QCoro::Task<QList<QJsonObject>> readEveryMember(std::shared_ptr<GuildsController> guilds, QString guildId);

}  // namespace tavrune
