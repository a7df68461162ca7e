/*
 * Checks that query keys and values reach the service as exactly the text given, whatever
 * characters they contain. encodedQuery() builds the query, urlFor() joins it to the path, and
 * each table entry is compared twice: as the encoded URL and as the value the FakeService decodes.
 * The other tests cover keys, order and queries already written into a path.
 */
#include "core/network/query_encoding.h"

#include "core/logging/app_logger.h"
#include "core/network/http_client.h"
#include "core/service_status/service_status.h"
#include "core/time/clock.h"

#include "support/fake_service.h"
#include "support/test_async.h"

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

struct EncodingCase {
  const char* name;
  QString value;
  QString wire;  // the query as sent, for key "k"
};

// Each value must arrive as exactly the text given.
const QList<EncodingCase>& cases() {
  // A percent sign is itself escaped as %25, so the text "%2e" travels as "%252e" and a single
  // decoding gives "%2e" back. Leaving it alone would turn the value into a dot.
  static const QList<EncodingCase> all{
      {"plus stays a plus, not a space", "a+b", "k=a%2Bb"},
      {"an escape-looking dot stays literal", "%2e", "k=%252e"},
      {"upper-case escape text", "x%2Ey", "k=x%252Ey"},
      {"an escape of a letter", "%41", "k=%2541"},
      {"an already doubled escape", "%252e", "k=%25252e"},
      {"a lone percent", "%", "k=%25"},
      {"space", "a b", "k=a%20b"},
      {"query delimiters", "&=#?", "k=%26%3D%23%3F"},
      {"path pieces", "../x/", "k=..%2Fx%2F"},
      {"non-ASCII", QStringLiteral("şü"), "k=%C5%9F%C3%BC"},
      {"empty", "", "k="},
  };
  return all;
}

class QueryEncodingTest : public ::testing::Test {
 protected:
  QueryEncodingTest() {
    HttpClientOptions options;
    options.baseUrl = QUrl(service.baseUrl());
    client = std::make_unique<HttpClient>(
        options, [] { return std::optional<QString>(); }, HttpClient::TokenCallback{}, &log, &status);
  }

  ScopedVirtualClock clock;
  FakeService service;
  AppLogger log;
  ServiceStatus status;
  // Declared last so that it is destroyed before the service, log and status it was set up with.
  std::unique_ptr<HttpClient> client;
};

}  // namespace

TEST_F(QueryEncodingTest, ValuesTravelAsLiteralText) {
  service.on("GET", "/q", FakeReply::json(QJsonObject{}));
  for (const auto& c : cases()) {
    SCOPED_TRACE(c.name);
    const QUrlQuery query = encodedQuery({{QStringLiteral("k"), c.value}});
    // FullyEncoded returns the query as sent; other Qt formats may decode some characters and hide
    // a missing escape.
    EXPECT_EQ(client->urlFor(QStringLiteral("/q"), query).query(QUrl::FullyEncoded), c.wire);
    // Forgets the previous case's request, so last() cannot return it if this one never arrives.
    service.clearLog();
    await(client->get(QStringLiteral("/q"), query));
    const auto req = service.last("GET", "/q");
    ASSERT_TRUE(req);
    // Decodes one time only, so a value escaped twice would not match the original.
    EXPECT_EQ(req->query.queryItemValue(QStringLiteral("k"), QUrl::FullyDecoded), c.value);
  }
}

TEST_F(QueryEncodingTest, KeysAreEncodedAndOrderIsKept) {
  // "b" comes before "a" on purpose: items keep the order given and are not sorted. The second "a"
  // is added beside the first and does not replace it.
  QUrlQuery query = encodedQuery({{QStringLiteral("b+c"), QStringLiteral("1")}, {QStringLiteral("a"), QStringLiteral("2")}});
  addEncodedItem(query, QStringLiteral("a"), QStringLiteral("3"));
  EXPECT_EQ(query.query(QUrl::FullyEncoded), QStringLiteral("b%2Bc=1&a=2&a=3"));
}

// A query written into the path is already encoded: it must reach the
// service unchanged, not decoded once on the way.
TEST_F(QueryEncodingTest, AQueryInThePathKeepsItsEscapes) {
  // One decoding on the way would turn "%252e" into "%2e" and "%2B" into a plus, which many
  // servers read as a space.
  const QUrl url = client->urlFor(QStringLiteral("/q?k=a%2Bb%252e"), encodedQuery({{"x", "1"}}));
  EXPECT_EQ(url.query(QUrl::FullyEncoded), QStringLiteral("x=1&k=a%2Bb%252e"));
}
