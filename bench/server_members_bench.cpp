// The server settings page's member list with 10,000 members, at the size a
// 820x560 window gives it: one scroll to the end that builds the next batch
// of rows, and one search typed into the filter field.
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/memory_preferences_store.h"
#include "core/app_kernel/prefs.h"
#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/logging/app_logger.h"
#include "core/network/http_client.h"
#include "core/service_status/service_status.h"
#include "features/account/auth/auth_providers.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/server_settings_page.h"
#include "shared/widgets/lazy_row_list.h"
#include "shared/widgets/settings_sidebar.h"
#include "support/fake_service.h"
#include "support/test_async.h"

#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using tavrune::testing::FakeReply;
using tavrune::testing::spinUntil;

// The page over a stand-in service that answers 10,000 members, shown with
// its members loaded, signed in as the guild's owner.
class MembersPage {
 public:
  MembersPage() {
    tavrune::AppSettings::resetForTesting();
    tavrune::Prefs::resetForTesting();
    tavrune::resetAppContainerForTests();
    auto prefs = std::make_shared<tavrune::MemoryPreferencesStore>(QJsonObject{});
    tavrune::testing::await(tavrune::Prefs::init(prefs));
    tavrune::HttpClientOptions options;
    options.baseUrl = QUrl(service_.baseUrl());
    container_->overrideWith(tavrune::dioProvider,
                             std::make_shared<tavrune::HttpClient>(
                                 options, [] { return std::optional<QString>(QStringLiteral("tok")); },
                                 tavrune::HttpClient::TokenCallback{}, &log_, &status_));
    container_->overrideWith<tavrune::PreferencesStore>(tavrune::sharedPreferencesProvider, prefs);
    tavrune::setAppContainer(container_);
    QJsonArray members;
    for (int i = 0; i < 10000; ++i) {
      members.append(QJsonObject{{"username", QStringLiteral("user%1").arg(i, 5, 10, QLatin1Char('0'))},
                                 {"role", "member"},
                                 {"nickname", i % 7 == 0 ? "Kervan" : ""}});
    }
    service_.on("GET", "/guilds/members", FakeReply::json(QJsonObject{{"members", members}}));
    tavrune::Guild::Fields guild;
    guild.id = QStringLiteral("g1");
    guild.name = QStringLiteral("Guild g1");
    guild.myRole = QStringLiteral("owner");
    page_ = std::make_unique<tavrune::ServerSettingsPage>(tavrune::Guild(guild), QStringLiteral("tok"), *container_);
    page_->resize(820, 560);
    page_->categories()->select(int(page_->categoryKeys().indexOf(QStringLiteral("members"))));
    page_->show();
    spinUntil([this] { return page_->loadedMembers().size() == 10000 && list(); }, 30'000);
    search_ = page_->findChild<QLineEdit*>(QStringLiteral("srv_member_search"));
    for (QWidget* up = list(); up && !scroll_; up = up->parentWidget()) scroll_ = qobject_cast<QScrollArea*>(up);
  }
  ~MembersPage() {
    page_.reset();
    tavrune::resetAppContainerForTests();
    tavrune::Prefs::resetForTesting();
  }

  bool ready() const { return scroll_ && search_ && list() && list()->count() == 10000; }
  tavrune::LazyRowList* list() const {
    return page_->findChild<tavrune::LazyRowList*>(QStringLiteral("srv_member_list"));
  }
  QScrollArea* scroll() const { return scroll_; }
  QLineEdit* search() const { return search_; }

 private:
  tavrune::testing::FakeService service_;
  tavrune::AppLogger log_;
  tavrune::ServiceStatus status_;
  std::shared_ptr<tavrune::ProviderContainer> container_ = std::make_shared<tavrune::ProviderContainer>();
  std::unique_ptr<tavrune::ServerSettingsPage> page_;
  QScrollArea* scroll_ = nullptr;
  QLineEdit* search_ = nullptr;
};

// A scroll to the end of the built rows, with the frame's events: the list
// builds the next batch of rows. Every 40 steps the list starts again from
// its first batch (untimed), so every step builds rows into a list of a
// similar length.
void BM_ServerMembersScrollStep(benchmark::State& state) {
  MembersPage members;
  if (!members.ready()) {
    state.SkipWithError("the member list did not load");
    return;
  }
  QScrollBar* bar = members.scroll()->verticalScrollBar();
  int steps = 0;
  qint64 built = 0;
  for (auto _ : state) {
    if (++steps % 40 == 0) {
      state.PauseTiming();
      members.search()->setText(QStringLiteral("user"));
      members.search()->clear();
      QApplication::processEvents();
      state.ResumeTiming();
    }
    const int before = members.list()->built();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    built += members.list()->built() - before;
  }
  state.counters["rows_per_step"] = benchmark::Counter(double(built) / double(state.iterations()));
}
BENCHMARK(BM_ServerMembersScrollStep)->Unit(benchmark::kMillisecond);

// One search typed into the filter: the 10,000 members filtered and the
// first batch of the matches built.
void BM_ServerMembersFilter(benchmark::State& state) {
  MembersPage members;
  if (!members.ready()) {
    state.SkipWithError("the member list did not load");
    return;
  }
  const QStringList searches{QStringLiteral("kervan"), QStringLiteral("user0999"), QStringLiteral("nobody"),
                             QStringLiteral("user1"), QStringLiteral("kerv")};
  int i = 0;
  for (auto _ : state) members.search()->setText(searches.at(i++ % searches.size()));
}
BENCHMARK(BM_ServerMembersFilter)->Unit(benchmark::kMillisecond);

}  // namespace
