// The word and quiz games' rooms: the duel on "/kelime/ws" and the quiz on
// "/trivia/ws", one room per voice channel (or match room) that runs it. The
// service keeps the hidden word and the right answers.
// TAVRUNE_DEMO_WORD_LANG picks the duel's word list and the quiz's questions
// ("en" unless "tr"): the joins name no language, so it is the service's
// setting. A channel's trivia pack, switched on, asks its own questions.
// TAVRUNE_DEMO_STAND_IN_PLAYERS seats a stand-in player in every new room.
#include "demo_content_packs.h"
#include "demo_data.h"
#include "demo_games.h"
#include "support/trivia_room.h"
#include "support/word_rooms.h"

#include <QDateTime>

namespace tavrune::devservice {

namespace {

// The word list when the system's is missing.
const QStringList& demoKelimeFallbackWords() {
  static const QStringList words{"apple", "brave", "chair", "dance", "eagle", "flame", "grape", "heart",
                                 "light", "money", "night", "ocean", "piano", "river", "stone", "tiger"};
  return words;
}

void installWordGamesDemo(testing::FakeService& service, const DemoAccount&) {
  DemoGameRooms& rooms = DemoGameRooms::of(service);
  const QString lang = qEnvironmentVariable("TAVRUNE_DEMO_WORD_LANG") == QLatin1String("tr") ? QStringLiteral("tr")
                                                                                               : QStringLiteral("en");
  QStringList pool = testing::kelimeDictionaryWords(lang);
  if (pool.isEmpty()) pool = lang == QLatin1String("tr") ? QStringList{"kalem", "kitap", "deniz", "bulut", "çiçek"}
                                                         : demoKelimeFallbackWords();
  testing::GameServer& kelime =
      rooms.host(QString::fromLatin1(testing::kKelimeGameKey), [pool, lang](const testing::GameRoomEnv& env) {
        return std::make_unique<testing::KelimeRoomRules>(env, pool, lang);
      });
  // A new word each run of the service.
  kelime.setSeed(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
  DemoContentPacks* packs = &DemoContentPacks::of(service);
  testing::GameServer& trivia =
      rooms.host(QString::fromLatin1(testing::kTriviaGameKey), [lang, packs](const testing::GameRoomEnv& env) {
        // The channel's trivia pack, while one is switched on, asks its questions.
        auto own = [packs, channel = env.channel]() -> std::optional<QList<testing::TriviaQuestion>> {
          const std::optional<QJsonArray> items = packs->triviaFor(channel);
          if (!items) return std::nullopt;
          return testing::triviaFromPack(*items);
        };
        return std::make_unique<testing::TriviaRoomRules>(env, testing::triviaBuiltInBank(lang), own);
      });
  if (qEnvironmentVariableIsSet("TAVRUNE_DEMO_STAND_IN_PLAYERS")) {
    kelime.setBot(QStringLiteral("standin"));
    trivia.setBot(QStringLiteral("standin"));
  }
}

const DemoRegistration kWordGamesDemoRegistration("word games", &installWordGamesDemo);

}  // namespace

}  // namespace tavrune::devservice
