// Decorated names in a long channel: 10,000 messages by 200 authors opened
// in the chat page at 1400x900 and scrolled from the newest to the oldest a
// screen at a time, every row painted as it comes into view. Each author's
// cosmetics are looked up once over the loopback stand-in, whatever the
// number of their rows ("lookups"; goal at most 200).
#include "features/chat/chat/presentation/controllers/chat_page_model.h"
#include "features/chat/chat/presentation/pages/text_channel_page.h"
#include "features/chat/chat/presentation/views/message_list_view.h"
#include "features/store/cosmetics/cosmetics_providers.h"
#include "features/store/cosmetics/presentation/controllers/user_cosmetics_family.h"

#include "bench_stand_in_client.h"

#include <QJsonArray>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {

// Ids run from 1 to 10,000 in list order while the author cycles through i % 200, so each name
// owns 50 rows and neighbouring rows differ in author: ids 1 and 201 are both author0.
QJsonArray manyAuthorsChannel() {
  QJsonArray out;
  for (int i = 0; i < 10'000; ++i) {
    out.append(QJsonObject{{"id", i + 1},
                           {"username", QStringLiteral("author%1").arg(i % 200)},
                           {"text", QStringLiteral("message %1").arg(i + 1)},
                           {"at", "2026-03-14T18:30:00.000Z"}});
  }
  return out;
}

void BM_ChatDecoratedAuthors(benchmark::State& state) {
  using namespace tavrune;
  testing::FakeService service;
  const QJsonArray messages = manyAuthorsChannel();
  // A request carrying "before" asks for older history. The empty answer ends it there, so
  // reaching the top cannot add the same rows again and the count stays at 10,000.
  service.on("GET", "/messages", [messages](const testing::RecordedRequest& r) {
    if (r.query.hasQueryItem("before")) return testing::FakeReply::json(QJsonObject{{"messages", QJsonArray{}}});
    return testing::FakeReply::json(QJsonObject{{"messages", messages}});
  });
  service.on("GET", "/cosmetics/profile",
             testing::FakeReply::json(QJsonObject{
                 {"equipped", QJsonObject{{"namecolor", QJsonObject{{"id", "nc"}, {"data", QJsonObject{{"color", "#12B6A6"}}}}}}}}));
  bench::StandInClient client(service);
  const std::shared_ptr<ProviderContainer>& container = client.container;
  for (auto _ : state) {
    TextChannelPage::Params params;
    params.channelId = QStringLiteral("c-bench");
    params.name = QStringLiteral("general");
    params.username = QStringLiteral("author1");
    TextChannelPage page(params);
    page.resize(1400, 900);
    page.show();
    // The rows arrive through the event loop. SkipWithError does not leave the loop by itself,
    // hence the break.
    if (!bench::StandInClient::settle([&] { return page.model().messages().size() == 10'000; })) {
      state.SkipWithError("the channel never loaded");
      break;
    }
    QScrollBar* bar = page.list()->verticalScrollBar();
    // Until the rows are laid out the maximum may still be 0, and the scroll loop below would then
    // not run at all.
    bench::StandInClient::settle([&] { return bar->maximum() > 0; }, 2000);
    int screens = 0;
    // With a maximum of 2000 and a page step of 900 this stops at 2000, 1100 and 200. The very top
    // is painted after the loop and is not counted in "screens".
    for (int at = bar->maximum(); at > 0; at -= bar->pageStep()) {
      bar->setValue(at);
      // repaint() paints at once, where update() could merge several positions into one paint.
      page.list()->viewport()->repaint();
      QCoreApplication::processEvents();
      ++screens;
    }
    bar->setValue(0);
    page.list()->viewport()->repaint();
    // Lets requests still on their way reach the service before the counters are read. The result
    // is ignored, so after 5 seconds they are reported even if they differ.
    bench::StandInClient::settle([&] { return container->read(userCosmeticsProvider)->requestsSent() ==
                             service.count("GET", "/cosmetics/profile"); }, 5000);
    state.counters["screens"] = screens;
    state.counters["lookups"] = container->read(userCosmeticsProvider)->requestsSent();
    state.counters["profile_reads"] = service.count("GET", "/cosmetics/profile");
  }
}
// The container and service outlive an iteration, so a second one would add to the same counts.
// Real time includes the waits for replies, which CPU time would miss.
BENCHMARK(BM_ChatDecoratedAuthors)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
