/*
 * Checks the rules that turn the typed fields of the channel dialog into a request, and the rules
 * that decide which fields the dialog offers. The first test feeds whole forms to
 * createChannelRequest and looks at which alternative of the outcome comes back. The second builds
 * a guild from JSON, takes its categories through parentCategories and passes them to the
 * visibility checks. No widget or service is involved, so a failure here points at the domain
 * rules themselves.
 */
#include "features/home/shell/domain/create_channel_form.h"

#include "features/community/guilds/data/models/guild_model.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace tavrune {
namespace {

TEST(CreateChannelForm, WhatTheDialogSendsForWhatWasTyped) {
  struct Case {
    const char* what;
    CreateChannelForm form;
    // An outcome can also be neither a request nor InvalidSlowmode, so sent being empty does not
    // by itself mean that the slow mode was bad.
    std::optional<CreateChannelRequest> sent;  // none: nothing goes out
    bool invalidSlowmode = false;
  };
  // Fields are kind, parent, name, topic and slow mode text. The last row pairs a blank name with
  // the slow mode "abc" and expects no InvalidSlowmode, which fixes the order of the checks: the
  // name is judged first.
  const Case cases[] = {
      {"a name only makes a voice channel without a parent",
       {QStringLiteral("voice"), {}, QStringLiteral(" lounge "), {}, QStringLiteral("0")},
       CreateChannelRequest{"g1", "voice", "lounge", {}, {}, 0}},
      {"a category drops a parent chosen before",
       {QStringLiteral("category"), QStringLiteral("cat1"), QStringLiteral("Games"), {}, QStringLiteral("0")},
       CreateChannelRequest{"g1", "category", "Games", {}, {}, 0}},
      {"a topic typed for text still goes out after switching to voice",
       {QStringLiteral("voice"), QStringLiteral("cat1"), QStringLiteral("room"), QStringLiteral(" chat here "),
        QStringLiteral("0")},
       CreateChannelRequest{"g1", "voice", "room", "cat1", "chat here", 0}},
      {"an emptied slow-mode field sends 0",
       {QStringLiteral("text"), {}, QStringLiteral("news"), {}, QStringLiteral("  ")},
       CreateChannelRequest{"g1", "text", "news", {}, {}, 0}},
      {"slow mode 30", {QStringLiteral("text"), {}, QStringLiteral("news"), {}, QStringLiteral("30")},
       CreateChannelRequest{"g1", "text", "news", {}, {}, 30}},
      {"a negative slow mode", {QStringLiteral("text"), {}, QStringLiteral("news"), {}, QStringLiteral("-1")},
       std::nullopt, true},
      {"slow mode that is no number", {QStringLiteral("text"), {}, QStringLiteral("news"), {}, QStringLiteral("abc")},
       std::nullopt, true},
      {"a blank name ends silently", {QStringLiteral("text"), {}, QStringLiteral("   "), {}, QStringLiteral("abc")},
       std::nullopt, false},
  };
  for (const Case& c : cases) {
    const CreateChannelOutcome out = createChannelRequest(QStringLiteral("g1"), c.form);
    EXPECT_EQ(std::holds_alternative<InvalidSlowmode>(out), c.invalidSlowmode) << c.what;
    const auto* request = std::get_if<CreateChannelRequest>(&out);
    // Must be an ASSERT: when the outcome holds a request but the case expects none, the lines
    // below would read through an empty c.sent.
    ASSERT_EQ(request != nullptr, c.sent.has_value()) << c.what;
    if (!request) continue;
    EXPECT_EQ(request->guildId, c.sent->guildId) << c.what;
    EXPECT_EQ(request->kind, c.sent->kind) << c.what;
    EXPECT_EQ(request->name, c.sent->name) << c.what;
    EXPECT_EQ(request->parentId, c.sent->parentId) << c.what;
    EXPECT_EQ(request->topic, c.sent->topic) << c.what;
    EXPECT_EQ(request->slowmode, c.sent->slowmode) << c.what;
  }
}

TEST(CreateChannelForm, FieldsFollowTheKindAndTheGuildsCategories) {
  const QList<GuildChannel> none;
  // One category and one text channel, so that parentCategories has something to leave out.
  const Guild guild = GuildModel::fromJson(QJsonObject{
      {"id", "g1"},
      {"ownerId", "Ann"},
      {"channels", QJsonArray{QJsonObject{{"id", "cat1"}, {"name", "Games"}, {"kind", "category"}},
                              QJsonObject{{"id", "c1"}, {"name", "chat"}, {"kind", "text"}}}}})
                          .toEntity();
  const QList<GuildChannel> categories = parentCategories(guild);
  ASSERT_EQ(categories.size(), 1);
  EXPECT_EQ(categories.first().id(), "cat1");
  EXPECT_TRUE(CreateChannelForm::showsParent("voice", categories));
  EXPECT_FALSE(CreateChannelForm::showsParent("category", categories));
  // Text channels can have a parent, but with no category in the guild there is nothing to choose
  // from.
  EXPECT_FALSE(CreateChannelForm::showsParent("text", none));
  for (const char* kind : {"text", "announcement", "forum"}) EXPECT_TRUE(CreateChannelForm::showsTopic(kind)) << kind;
  for (const char* kind : {"voice", "stage", "category"}) EXPECT_FALSE(CreateChannelForm::showsTopic(kind)) << kind;
  EXPECT_TRUE(CreateChannelForm::showsSlowmode("text"));
  EXPECT_FALSE(CreateChannelForm::showsSlowmode("announcement"));
  EXPECT_TRUE(mayAddChannel("Ann", guild));
  EXPECT_FALSE(mayAddChannel("ann", guild)) << "the owner's name is compared exactly";
  // This guild's JSON names no owner. An empty user name must not match that absent owner and gain
  // the right to add channels.
  EXPECT_FALSE(mayAddChannel("", GuildModel::fromJson(QJsonObject{{"id", "g2"}}).toEntity()));
}

}  // namespace
}  // namespace tavrune
