// A "state" frame of one of the three drawing games as the game socket hands
// it on, with its strokes decoded, and what the pages read of it. The first
// byte picks the game; the rest is the frame's text.
#include "fuzz_target.h"

#include "core/json/json_read.h"
#include "features/games/bozuktelefon/domain/bt_net_state.h"
#include "features/games/drawguess/domain/drawguess_net_state.h"
#include "features/games/kamuflaj/domain/kam_net_state.h"

using namespace tavrune;

TAVRUNE_FUZZ_TARGET(drawing_games) {
  if (size < 1) return;
  const QString text = fuzz::textOf(data + 1, size - 1);
  const std::optional<QJsonObject> frame = json::parseObject(text.toUtf8());
  if (!frame) return;
  const QString me = QStringLiteral("alice");
  switch (data[0] % 3) {
    case 0:
      if (const auto s = KamuflajNetState::fromJson(*frame, text)) {
        s->background();
        s->voteOrder();
        s->topAuthors();
        for (const QString& author : s->authors()) {
          s->paintingOf(author);
          s->votesOf(author);
          s->canVote(me, author);
        }
      }
      break;
    case 1:
      if (const auto s = BozuktelefonNetState::fromJson(*frame, text)) {
        s->revealOwner();
        for (qsizetype i = -1; i <= s->rb.size(); ++i) {
          s->stepAuthor(i);
          s->firstOf(i);
        }
        for (const QString& p : s->players) s->canVoteFor(me, p);
      }
      break;
    default:
      DrawguessNetState::fromJson(*frame, text);
      break;
  }
}
