#include "collected_stretch.h"
#include "core/chat_source/chat_page.h"
#include "core/chat_source/chat_source.h"
#include "core/network/read_list.h"
#include "features/chat/chat/presentation/controllers/chat_page_model.h"
#include "features/chat/chat/presentation/views/message_delegate.h"
#include "features/chat/chat/presentation/views/message_list_model.h"
#include "features/chat/chat/presentation/views/message_list_view.h"
#include "features/chat/messages/presentation/views/message_row_layout.h"
#include "shared/typography/script_fallbacks.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

namespace {

// A conversation of `count` varied records ending at id `lastId`.
QList<QJsonObject> benchConversation(int count, qint64 lastId) {
  static const QStringList lines{
      "short",
      "**bold** and _italic_ with `code` and a link https://example.org/a_b",
      "A longer message that wraps over several lines at the usual widths, so the layout has real work to do with "
      "line breaking and a few words of formatting like **this** and _that_.",
      "```\nint main() { return 0; }\n```",
      "> quoted\nanswer 😄",
  };
  QList<QJsonObject> out;
  out.reserve(count);
  for (int i = 0; i < count; ++i) {
    const qint64 id = lastId - count + 1 + i;
    QJsonObject m{{"id", id}, {"username", QStringLiteral("user%1").arg((id / 3) % 7)},
                  {"text", lines[id % lines.size()]}, {"at", "2026-03-14T18:30:00.000Z"}};
    if (id % 5 == 0) m.insert("reactions", QJsonArray{QJsonObject{{"emoji", "👍"}, {"count", 2}}});
    if (id % 37 == 0) {
      m.insert("embeds", QJsonArray{QJsonObject{{"url", "https://example.org"}, {"title", "Title"},
                                                {"description", "What the page says."}}});
    }
    out.append(m);
  }
  return out;
}

// Serves a fixed history without any network.
class BenchChatSource final : public tavrune::ChatSource {
 public:
  explicit BenchChatSource(int count) : count_(count) {}
  QString conversationKey() const override { return QStringLiteral("bench"); }
  // Made at each request, as a reply is read from the network: the records
  // the list keeps are its own, not shared with a copy the source holds.
  QCoro::Task<std::optional<tavrune::ChatPage>> load() override {
    co_return tavrune::ChatPage{benchConversation(count_, 100'000), std::nullopt};
  }
  QCoro::Task<QList<QJsonObject>> loadOlder(qint64 oldestId) override { co_return benchConversation(50, oldestId - 1); }
  QCoro::Task<tavrune::PostJsonResult> send(QString, QString, tavrune::ChatSendOptions) override { co_return {}; }
  QCoro::Task<bool> edit(qint64, QString) override { co_return false; }
  QCoro::Task<bool> deleteMessage(qint64) override { co_return false; }
  QCoro::Task<bool> react(qint64, QString) override { co_return false; }
  QCoro::Task<bool> setPinned(qint64, bool) override { co_return false; }
  QCoro::Task<QList<QJsonObject>> pins() override { co_return {}; }
  QCoro::Task<> markRead() override { co_return; }
  QCoro::Task<QStringList> typingList() override { co_return {}; }
  QCoro::Task<> sendTyping() override { co_return; }
  bool matches(const tavrune::GwEvent&) const override { return false; }

 private:
  int count_;
};

tavrune::RowInput rowInputFor(const QJsonObject& m) {
  tavrune::RowInput in;
  in.record = m;
  in.viewer = QStringLiteral("user1");
  in.nameColor = QColor(0xF5, 0x9E, 0x42);
  return in;
}

// Every row of 10,000 at one width (what a full relayout would cost).
void BM_ChatLayoutAllRows(benchmark::State& state) {
  const QList<QJsonObject> rows = benchConversation(10'000, 10'000);
  const tavrune::RowStyle style = tavrune::RowStyle::fromTheme(true);
  for (auto _ : state) {
    qreal total = 0;
    for (const QJsonObject& m : rows) total += tavrune::layoutRow(rowInputFor(m), 900, style).height;
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * rows.size());
}
BENCHMARK(BM_ChatLayoutAllRows)->Unit(benchmark::kMillisecond);

// One 1400x900 screen of rows already laid out, painted into an image.
void BM_ChatPaintOneScreen(benchmark::State& state) {
  const QList<QJsonObject> rows = benchConversation(60, 10'000);
  const tavrune::RowStyle style = tavrune::RowStyle::fromTheme(true);
  std::vector<tavrune::RowLayout> layouts;
  qreal height = 0;
  for (const QJsonObject& m : rows) {
    if (height > 900) break;
    layouts.push_back(tavrune::layoutRow(rowInputFor(m), 1400, style));
    height += layouts.back().height;
  }
  QImage screen(1400, 900, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&screen);
    p.fillRect(screen.rect(), style.background);
    qreal y = 0;
    for (const auto& l : layouts) {
      tavrune::paintRow(p, l, QPointF(0, y), style);
      y += l.height;
    }
  }
  state.counters["rows"] = static_cast<double>(layouts.size());
}
BENCHMARK(BM_ChatPaintOneScreen)->Unit(benchmark::kMillisecond);

struct BenchListFixture {
  explicit BenchListFixture(int count) : source(std::make_shared<BenchChatSource>(count)) {
    // The fonts as the client sets them up: the symbol and colour emoji faces
    // stand behind every family, so emoji cost here what they cost there.
    tavrune::installScriptFallbacks();
    tavrune::ChatPageModel::Params p;
    p.name = QStringLiteral("bench");
    p.username = QStringLiteral("user1");
    p.source = source;
    model = std::make_unique<tavrune::ChatPageModel>(p);
    view = std::make_unique<tavrune::MessageListView>(*model, QStringLiteral("user1"));
    view->resize(1400, 900);
    view->show();
    model->start(nullptr);
    for (int i = 0; i < 50 && model->messages().isEmpty(); ++i) QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
  std::shared_ptr<BenchChatSource> source;
  std::unique_ptr<tavrune::ChatPageModel> model;
  std::unique_ptr<tavrune::MessageListView> view;
};

// Scroll by one screen and paint what became visible; layouts are cached, so
// after the first pass only rows new to the screen are laid out.
void BM_ChatScrollOneScreen(benchmark::State& state) {
  BenchListFixture f(10'000);
  QScrollBar* bar = f.view->verticalScrollBar();
  QImage screen(1400, 900, QImage::Format_ARGB32_Premultiplied);
  int value = bar->maximum();
  const int cachedBefore = f.view->messageDelegate()->cachedLayouts();
  const tavrune::bench::CollectedStretch collected;
  for (auto _ : state) {
    value -= 900;
    if (value < 900) value = bar->maximum();
    bar->setValue(value);
    f.view->viewport()->render(&screen);
  }
  state.counters["layouts_cached"] = f.view->messageDelegate()->cachedLayouts();
  state.counters["layouts_before"] = cachedBefore;
}
BENCHMARK(BM_ChatScrollOneScreen)->Unit(benchmark::kMillisecond)->Apply(tavrune::bench::fixedIterations);

// One notch of the wheel over the running list, the pointer resting on a row
// (its hover bar shown), and the frame that follows, as the window paints it.
// Turns towards the older rows, then back down near the end.
void BM_ChatWheelNotch(benchmark::State& state) {
  BenchListFixture f(10'000);
  QWidget* viewport = f.view->viewport();
  const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
  QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &move);
  QCoreApplication::processEvents();
  int turned = 0;
  const tavrune::bench::CollectedStretch collected;
  for (auto _ : state) {
    // 30 notches up then as many down keeps the list among rows laid out
    // once, as a reader going back and forth over a screen or two does.
    const int delta = (turned++ / 30) % 2 == 0 ? 120 : -120;
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
    // The frame as the window makes it: the rows moved, what they uncovered
    // painted, flushed.
    QCoreApplication::processEvents();
  }
  state.counters["hover_bar"] = f.view->hoverBar() && f.view->hoverBar()->isVisible() ? 1 : 0;
}
BENCHMARK(BM_ChatWheelNotch)->Unit(benchmark::kMillisecond)->Apply(tavrune::bench::fixedIterations);

// The list placing all 10,000 rows again, as it does when a row's guessed
// height turns out wrong.
void BM_ChatReplaceRows(benchmark::State& state) {
  BenchListFixture f(10'000);
  for (auto _ : state) f.view->doItemsLayout();
}
BENCHMARK(BM_ChatReplaceRows)->Unit(benchmark::kMillisecond);

// Putting a 50-message older page in front of 10,000.
void BM_ChatPrependPage(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto f = std::make_unique<BenchListFixture>(10'000);
    state.ResumeTiming();
    f->model->loadOlder();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(f->model->messages().size());
    // Taking the list down is no part of the prepend.
    state.PauseTiming();
    f.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ChatPrependPage)->Unit(benchmark::kMillisecond)->Iterations(5);

// Resident memory with the 10,000-message list shown, after scrolling from
// the end to the top and back (a stand-in for the running client).
void BM_ChatListMemory(benchmark::State& state) {
  auto rssKb = [] {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0.0;
    for (const QByteArray& line : f.readAll().split('\n')) {
      if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble();
    }
    return 0.0;
  };
  const double before = rssKb();
  for (auto _ : state) {
    BenchListFixture f(10'000);
    QScrollBar* bar = f.view->verticalScrollBar();
    QImage screen(1400, 900, QImage::Format_ARGB32_Premultiplied);
    for (int v = bar->maximum(); v > 0; v -= 900) {
      bar->setValue(v);
      f.view->viewport()->render(&screen);
    }
    for (int v = 0; v < bar->maximum(); v += 900) {
      bar->setValue(v);
      f.view->viewport()->render(&screen);
    }
    state.counters["rss_mb"] = rssKb() / 1024.0;
    state.counters["rss_growth_mb"] = (rssKb() - before) / 1024.0;
  }
}
BENCHMARK(BM_ChatListMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {

// Opening a channel: the newest page of 50 loaded, laid out and painted.
// Run it in a process of its own to see a first opening (fonts and their
// fallbacks not looked up yet): --benchmark_filter=BM_ChatOpenNewestPage.
void BM_ChatOpenNewestPage(benchmark::State& state) {
  for (auto _ : state) {
    BenchListFixture f(50);
    f.view->viewport()->repaint();
    benchmark::DoNotOptimize(f.view->messageDelegate()->cachedLayouts());
    state.PauseTiming();
    {
      auto gone = std::move(f.view);
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ChatOpenNewestPage)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
