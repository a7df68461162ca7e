// A "state" frame of a card, party or word game as the game socket hands it
// on (the object and the text it came as, for the key order), read into the
// game's snapshot with what the page reads of it. The first byte picks the
// game; the rest is the frame's text.
#include "fuzz_target.h"

#include "core/game_ui/game_room_people.h"
#include "core/json/json_read.h"
#include "features/games/shedding/domain/eights_logic.h"
#include "features/games/shedding/domain/shed_net_state.h"
#include "features/games/kelime/domain/kelime_net_state.h"
#include "features/games/quiplash/domain/quiplash_net_state.h"
#include "features/games/spyfall/domain/spyfall_net_state.h"
#include "features/games/trivia/domain/trivia_net_state.h"
#include "features/games/vampirkoylu/domain/vampirkoylu_net_state.h"

using namespace tavrune;

TAVRUNE_FUZZ_TARGET(party_games) {
  if (size < 1) return;
  const QString text = fuzz::textOf(data + 1, size - 1);
  const std::optional<QJsonObject> frame = json::parseObject(text.toUtf8());
  if (!frame) return;
  const QString me = QStringLiteral("alice");
  switch (data[0] % 6) {
    case 0:
      if (const auto s = SpyfallNetState::fromJson(*frame, text)) {
        const GameVoteTally tally = s->tally();
        for (const QString& p : s->players) tally.of(p);
        s->myVote(me);
        s->myLocation();
        s->myRole();
        s->endLocation();
        s->canSpyGuess(me);
      }
      break;
    case 1:
      if (const auto s = VampirkoyluNetState::fromJson(*frame, text)) {
        const GameVoteTally tally = s->tally();
        const GameUserSet living(s->alive);
        for (const QString& p : s->players) {
          tally.of(p);
          living.holds(p);
          s->roleOf(p);
        }
        s->nightTargets(me);
        s->deadList();
        s->myVote(me);
      }
      break;
    case 2:
      KelimeNetState::fromJson(*frame);
      break;
    case 3:
      TriviaNetState::fromJson(*frame);
      break;
    case 4:
      QuiplashNetState::fromJson(*frame, text);
      break;
    default:
      ShedNetState::fromJson(*frame, eightsRules());
      break;
  }
}
