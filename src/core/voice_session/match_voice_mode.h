#pragma once

#include "core/voice_session/voice_types.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace tavrune {

// Who a decided match voice mode silences: nobody in global mode; in team
// mode everybody outside the user's group (everybody when the user has
// none), unless nobody else shares the user's group.
QSet<QString> matchVoiceMuteTargets(MatchVoiceMode mode, const QString& ownGroup,
                                    const QHash<QString, QString>& groups);

}  // namespace tavrune
