#pragma once

#include "features/games/okey/domain/okey_net_state.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

namespace tavrune {

class OkeyController;
class VoiceSession;

// Team colours by index: green, blurple, ...; amber for no team.
QColor okeyTeamColour(int team);
// "okey_team" and the 1-based number.
QString okeyTeamLabel(int team);
// A score from 81 on is shown orange.
QColor okeyScoreColour(int score);

// The lobby's pairing card for a joined user, or null when nothing is
// offered (not four joined, no proposal, no pair).
QWidget* buildOkeyTeamSection(OkeyController& c, VoiceSession* session, QWidget* parent);
// What that section shows, in the language shown: alike keys, alike sections.
QString okeyTeamSectionKey(const OkeyController& c, VoiceSession* session);
// Above the table in team mode.
QWidget* buildOkeyTeamBanner(const OkeyNetState& s, const QString& me, QWidget* parent);
// Above the table in the 101 variant.
QWidget* buildOkeyScorePanel(const OkeyNetState& s, QWidget* parent);

struct OkeyEndArgs {
  std::function<void()> close;
  std::function<void()> playAgain;  // empty in a match room
};
// The result, standings and revealed racks of an ended hand.
QWidget* buildOkeyEndBody(const OkeyController& c, OkeyEndArgs args, QWidget* parent);

}  // namespace tavrune
