/*
 * Pins down two pure functions of the chat sources: the key that names a conversation and the test
 * whether a gateway event concerns it. Neither needs a service or an app container. Channels are
 * recognised by the event's channel id, direct and group conversations by names and ids in its
 * payload.
 */
#include "core/chat_source/channel_chat_source.h"
#include "core/chat_source/dm_chat_source.h"
#include "core/chat_source/group_chat_source.h"
#include "core/realtime/gw_event.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tavrune;

// A direct key lower-cases both names and sorts them, so "Zed" with "amy" and "amy" with "Zed"
// both give "dm:amy:zed". The sort goes by character code, not by alphabet: "ü" comes after "z",
// so zoe stands before ümit.
TEST(ChatSourceKeys, ConversationKeys) {
  struct Case {
    QString key;
    QString expected;
  };
  const QList<Case> cases{
      {ChannelChatSource("chan-42", "general").conversationKey(), "chan-42"},
      {DmChatSource("amy", "Zed").conversationKey(), "dm:amy:zed"},
      {DmChatSource("Zed", "amy").conversationKey(), "dm:amy:zed"},
      {DmChatSource("BOB", "bob").conversationKey(), "dm:bob:bob"},
      // Ascending text order, not length: "al" before "alex".
      {DmChatSource("alex", "al").conversationKey(), "dm:al:alex"},
      {DmChatSource("Ümit", "zoe").conversationKey(), "dm:zoe:ümit"},
      {GroupChatSource("g7", "Team").conversationKey(), "group:g7"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.key, c.expected);
}

// The direct source matches when its first name, amy, is the sender or the receiver; bob writing
// to zed is no match. FRIEND_UPDATE and USERNAME_CHANGE match it whatever they carry, even for
// carl. DM_PIN_UPDATE serves both direct and group conversations, so there the payload decides.
TEST(ChatSourceKeys, GatewayEventMatchTable) {
  const ChannelChatSource channel("c1", "general");
  const DmChatSource dm("amy", "zed");
  const GroupChatSource group("g7", "Team");
  const QJsonObject none;
  struct Case {
    const ChatSource* source;
    GwEvent event;
    bool matches;
  };
  const QList<Case> cases{
      {&channel, {"MESSAGE_CREATE", "g1", "c1", none}, true},
      {&channel, {"MESSAGE_UPDATE", "", "c1", none}, true},
      {&channel, {"MESSAGE_DELETE", "", "c1", none}, true},
      {&channel, {"REACTION_UPDATE", "", "c1", none}, true},
      {&channel, {"MESSAGE_CREATE", "g1", "c2", none}, false},
      {&channel, {"TYPING_START", "g1", "c1", none}, false},
      {&channel, {"message_create", "g1", "c1", none}, false},
      {&channel, {"DM_CREATE", "", "c1", {{"from", "amy"}}}, false},
      {&dm, {"DM_CREATE", "", "", {{"from", "amy"}, {"to", "zed"}}}, true},
      {&dm, {"DM_UPDATE", "", "", {{"from", "zed"}, {"to", "amy"}}}, true},
      {&dm, {"DM_PIN_UPDATE", "", "", {{"to", "amy"}}}, true},
      {&dm, {"DM_CREATE", "", "", {{"from", "Amy"}, {"to", "bob"}}}, false},  // case counts
      {&dm, {"DM_CREATE", "", "", {{"from", "bob"}, {"to", "zed"}}}, false},
      {&dm, {"DM_CREATE", "", "", none}, false},
      {&dm, {"FRIEND_UPDATE", "", "", none}, true},
      {&dm, {"USERNAME_CHANGE", "", "", {{"old", "carl"}}}, true},
      {&dm, {"MESSAGE_CREATE", "", "amy", {{"from", "amy"}}}, false},
      {&dm, {"GROUP_CREATE", "", "", {{"from", "amy"}}}, false},
      {&group, {"GROUP_CREATE", "", "", {{"group", "g7"}}}, true},
      {&group, {"GROUP_UPDATE", "", "", {{"group", "g7"}}}, true},
      {&group, {"DM_PIN_UPDATE", "", "", {{"group", "g7"}}}, true},
      {&group, {"GROUP_CREATE", "", "", {{"group", "g8"}}}, false},
      {&group, {"GROUP_CREATE", "", "g7", none}, false},
      {&group, {"DM_CREATE", "", "", {{"group", "g7"}}}, false},
      {&group, {"FRIEND_UPDATE", "", "", {{"group", "g7"}}}, false},
  };
  // The rows have no names, so a failure is told by its index and event type.
  for (int i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(c.source->matches(c.event), c.matches) << "case " << i << " " << c.event.t.toStdString();
  }
}
