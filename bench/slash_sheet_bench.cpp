// The composer's command sheet in a guild of 10,000 members: from the
// members' arrival to the picked command's options dialog laid out and
// painted in a 820x560 window, its member dropdown over every member.
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/logging/app_logger.h"
#include "core/network/http_client.h"
#include "core/service_status/service_status.h"
#include "features/chat/chat/presentation/controllers/chat_composer_model.h"
#include "features/chat/chat/presentation/controllers/chat_page_model.h"
#include "features/chat/chat/presentation/controllers/slash_controller.h"
#include "features/chat/chat/presentation/controllers/slash_sheet_model.h"
#include "features/chat/chat/presentation/views/slash_sheet.h"
#include "support/fake_service.h"

#include <QApplication>
#include <QComboBox>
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
    window_.resize(820, 560);
  }
  ~SheetFixture() {
    model_.reset();
    slash_.reset();
    composer_.reset();
    page_.reset();
    tavrune::resetAppContainerForTests();
  }

  // The command picked and its options dialog shown in a window of 820x560.
  std::unique_ptr<tavrune::SlashOptionsDialog> openForm() {
    auto model = std::make_unique<tavrune::SlashSheetModel>(*slash_);
    model->pick(greetCommand());
    model_ = std::move(model);
    auto dialog = std::make_unique<tavrune::SlashOptionsDialog>(*model_, nullptr, &window_);
    dialog->grab();
    return dialog;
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
  std::unique_ptr<tavrune::SlashSheetModel> model_;
  QWidget window_;
};

void BM_SlashSheetFormOverTenThousandMembers(benchmark::State& state) {
  SheetFixture fixture;
  int entries = 0;
  for (auto _ : state) {
    auto dialog = fixture.openForm();
    state.PauseTiming();
    auto* field = dialog->findChild<QComboBox*>(QStringLiteral("slashSheetField_who"));
    entries = field ? field->count() : 0;
    dialog.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  if (entries != kMembers) state.SkipWithError("the member dropdown does not offer every member");
  state.counters["entries"] = entries;
}
BENCHMARK(BM_SlashSheetFormOverTenThousandMembers)->Unit(benchmark::kMillisecond);

}  // namespace
