#pragma once

#include "core/app_kernel/revision_counter.h"

#include <QJsonObject>
#include <QList>

namespace tavrune {

// Replaces the open guild's sticker list (AppSettings::guildStickers) and
// tells whoever offers stickers, since the list may arrive after they were
// built.
void setGuildStickers(QList<QJsonObject> stickers);
RevisionCounter& guildStickersRevision();

}  // namespace tavrune
