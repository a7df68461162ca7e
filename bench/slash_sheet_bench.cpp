// The composer's command sheet in a guild of 10,000 members: from the
// members' arrival to the picked command's form laid out and painted at the
// size a 820x560 window gives it, and one name typed into its member field.
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/logging/app_logger.h"
#include "core/network/http_client.h"
#include "core/service_status/service_status.h"
#include "features/chat/chat/presentation/controllers/chat_composer_model.h"
#include "features/chat/chat/presentation/controllers/chat_page_model.h"
#include "features/chat/chat/presentation/controllers/slash_controller.h"
#include "features/chat/chat/presentation/controllers/slash_sheet_model.h"
#include "features/chat/chat/presentation/views/slash_option_fields.h"
#include "features/chat/chat/presentation/views/slash_sheet.h"
#include "support/fake_service.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCompleter>
#include <QJsonArray>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kMembers = 10'000;

tavrune::SlashCommand greetCommand() {
  tavrune::SlashCommand c;
  c.name = QStringLiteral("greet");
  c.bot = QStringLiteral("helper");
  c.options = {QJsonObject{{"name", "who"}, {"type", "user"}, {"required", true}},
               QJsonObject{{"name", "ping"}, {"type", "mentionable"}},
               QJsonObject{{"name", "note"}, {"type", "string"}}};
  return c;
}

// A channel of a guild whose members come the moment they are asked for.
class SheetFixture {
 public:
  SheetFixture() {
    tavrune::resetAppContainerForTests();
    tavrune::HttpClientOptions options;
    options.baseUrl = QUrl(service_.baseUrl());
    container_->overrideWith(tavrune::dioProvider,
                             std::make_shared<tavrune::HttpClient>(
                                 options, [] { return std::optional<QString>(QStringLiteral("tok")); },
                                 tavrune::HttpClient::TokenCallback{}, &log_, &status_));
    tavrune::setAppContainer(container_);
    for (int i = 0; i < kMembers; ++i) names_.append(QStringLiteral("member%1").arg(i, 5, 10, QLatin1Char('0')));
    tavrune::ChatPageModel::Params p;
    p.channelId = QStringLiteral("c1");
    p.name = QStringLiteral("general");
    p.username = QStringLiteral("user1");
    page_ = std::make_unique<tavrune::ChatPageModel>(p);
    composer_ = std::make_unique<tavrune::ChatComposerModel>(*page_);
    slash_ = std::make_unique<tavrune::SlashController>(*page_, *composer_);
    tavrune::SlashController::GuildLookup lookup;
    lookup.guildId = [] { return std::optional<QString>(QStringLiteral("g1")); };
    lookup.channels = [] { return QList<QPair<QString, QString>>{{"c1", "general"}}; };
    const QStringList names = names_;
    lookup.members = [names](QString) -> QCoro::Task<QStringList> { co_return names; };
    lookup.roles = [](QString) -> QCoro::Task<QList<QPair<QString, QString>>> {
      co_return QList<QPair<QString, QString>>{{"12", "Mods"}, {"13", "Crew"}};
    };
    slash_->setGuildLookup(lookup);
  }
  ~SheetFixture() {
    slash_.reset();
    composer_.reset();
    page_.reset();
    tavrune::resetAppContainerForTests();
  }

  // A sheet at its window size with the command picked and its form shown.
  std::unique_ptr<tavrune::SlashSheet> openForm() {
    auto sheet = std::make_unique<tavrune::SlashSheet>(*slash_, std::function<void()>{});
    sheet->resize(820, 560);
    sheet->pick(greetCommand());
    sheet->grab();
    return sheet;
  }

 private:
  tavrune::testing::FakeService service_;
  tavrune::AppLogger log_;
  tavrune::ServiceStatus status_;
  std::shared_ptr<tavrune::ProviderContainer> container_ = std::make_shared<tavrune::ProviderContainer>();
  QStringList names_;
  std::unique_ptr<tavrune::ChatPageModel> page_;
  std::unique_ptr<tavrune::ChatComposerModel> composer_;
  std::unique_ptr<tavrune::SlashController> slash_;
};

void BM_SlashSheetFormOverTenThousandMembers(benchmark::State& state) {
  SheetFixture fixture;
  int entries = 0;
  for (auto _ : state) {
    auto sheet = fixture.openForm();
    state.PauseTiming();
    auto* field = sheet->findChild<tavrune::SlashPickerField*>();
    entries = field ? field->completer()->model()->rowCount() : 0;
    sheet.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  if (entries != kMembers) state.SkipWithError("the member field does not offer every member");
  state.counters["entries"] = entries;
}
BENCHMARK(BM_SlashSheetFormOverTenThousandMembers)->Unit(benchmark::kMillisecond);

void BM_SlashSheetMemberFilterOneKey(benchmark::State& state) {
  SheetFixture fixture;
  auto sheet = fixture.openForm();
  auto* field = sheet->findChild<tavrune::SlashPickerField*>();
  if (!field) {
    state.SkipWithError("no member field");
    return;
  }
  int shown = 0;
  int i = 0;
  for (auto _ : state) {
    // A query never asked before, as each key makes a new one (the field
    // keeps the matches of the queries it has seen).
    field->completer()->setCompletionPrefix(QStringLiteral("%1").arg(i++ % kMembers, 4, 10, QLatin1Char('0')));
    shown = field->completer()->completionCount();
  }
  state.counters["matches"] = shown;
}
BENCHMARK(BM_SlashSheetMemberFilterOneKey)->Unit(benchmark::kMillisecond)->Iterations(2000);

}  // namespace
