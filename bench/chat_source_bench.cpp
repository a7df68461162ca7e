#include "core/chat_source/chat_page.h"
#include "core/json/json_read.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

namespace {

// A channel history reply of `count` ordinary messages, some with a reply,
// reactions and an attachment, as the service sends it.
QByteArray historyReply(int count) {
  QJsonArray messages;
  for (int i = 0; i < count; ++i) {
    QJsonObject m{{"id", 1'000'000 + i},
                  {"username", i % 3 == 0 ? "alice" : "bob"},
                  {"avatar", "/files/avatars/a.png"},
                  {"color", "#c0ffee"},
                  {"text", "hello there, this is a message of ordinary length with a **bit** of formatting"},
                  {"at", "2026-05-01T12:00:00Z"},
                  {"pinned", false},
                  {"edited", i % 7 == 0},
                  {"reactions", QJsonArray{QJsonObject{{"emoji", "👍"}, {"count", 2}, {"me", true}}}}};
    if (i % 5 == 0) {
      m.insert("replyTo", 1'000'000 + i - 1);
      m.insert("replyUsername", "alice");
      m.insert("replyText", "the message before");
    }
    if (i % 10 == 0) m.insert("attachment", "/files/att/photo.jpg");
    messages.append(m);
  }
  const QJsonObject reply{{"messages", messages}, {"lastReadId", 1'000'000 + count - 1}};
  return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// The whole read of a first page: reply bytes to a ChatPage.
void BM_ChatPageFromHistoryReply(benchmark::State& state) {
  const QByteArray body = historyReply(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const QJsonObject reply = tavrune::json::parseObject(body).value_or(QJsonObject{});
    tavrune::ChatPage page = tavrune::chatPageFrom(reply, /*withLastRead=*/true);
    benchmark::DoNotOptimize(page.messages.size());
    benchmark::DoNotOptimize(page.lastReadId);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_ChatPageFromHistoryReply)->Arg(50);

// Only the record building, from an already decoded reply object.
void BM_ChatPageFromDecodedReply(benchmark::State& state) {
  const QJsonObject reply = tavrune::json::parseObject(historyReply(static_cast<int>(state.range(0)))).value();
  for (auto _ : state) {
    tavrune::ChatPage page = tavrune::chatPageFrom(reply, /*withLastRead=*/true);
    benchmark::DoNotOptimize(page.messages.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChatPageFromDecodedReply)->Arg(50);

}  // namespace
