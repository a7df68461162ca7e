#pragma once

#include <QString>

namespace tavrune {

struct QuestClaim;

// The title of a quest the table knows ("quest_" and its id); any other id is
// looked up as it is, and shown as sent when the table lacks it.
QString questTitle(const QString& id);

// The snack after a claim: the gain and, when the reply gave one that is
// current, the balance; the reason of a refusal otherwise.
QString questClaimMessage(const QuestClaim& claim);

}  // namespace tavrune
