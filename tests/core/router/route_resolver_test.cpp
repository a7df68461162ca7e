/*
 * Checks the rules that turn a location and a session state into a page or a redirect. The session
 * is passed in as a plain value, so no running session is needed, but resolve also reads and
 * changes the static pending codes and the launch URL. Calls therefore depend on the ones before
 * them, and the fixture and the table loops reset that state. A guest link from the launch URL
 * redirects once, while a pending invite keeps redirecting until it is cleared.
 */
#include "core/router/pending_codes.h"
#include "core/router/route_resolver.h"
#include "core/router/route_table.h"

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

// The fields are, in order, whether the session is still loading, the user name and the token.
const SessionState kLoading{true, std::nullopt, std::nullopt};
const SessionState kSignedOut{false, std::nullopt, std::nullopt};
const SessionState kSignedIn{false, QStringLiteral("alice"), QStringLiteral("tok")};
// A user name with an empty token does not count as signed in; the table below expects /login for
// it.
const SessionState kNoToken{false, QStringLiteral("alice"), QString()};

class RouteRedirect : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    PendingInvite::resetForTesting();
    PendingReferral::resetForTesting();
    PendingGuestLink::resetForTesting();
    LaunchUrl::set(QUrl());
  }
};

TEST_F(RouteRedirect, AGuestLinkAtLaunchOpensTheGuestPageOnce) {
  LaunchUrl::set(QUrl(QStringLiteral("https://web.example/#/g/G-0_012")));
  const RouteMatch first = resolve(QStringLiteral("/"), kLoading);
  // The guest link wins over the splash redirect that "/" would otherwise get while the session
  // loads.
  EXPECT_EQ(first.redirectTo, std::optional<QString>(QStringLiteral("/g/G-0_012")));
  // Follows the redirect as a router would. The guest page has to resolve to itself, or the two
  // rules would send each other round.
  const RouteMatch guest = resolve(QStringLiteral("/g/G-0_012"), kLoading);
  EXPECT_FALSE(guest.isRedirect());
  EXPECT_EQ(guest.id, RouteId::GuestGame);
  EXPECT_EQ(guest.param(QStringLiteral("code")), QStringLiteral("G-0_012"));
  // Once: going home afterwards stays home.
  EXPECT_FALSE(resolve(QStringLiteral("/"), kSignedIn).isRedirect());

  // A code is judged as it reads once decoded.
  PendingGuestLink::resetForTesting();
  LaunchUrl::set(QUrl(QStringLiteral("https://web.example/#/g/%47%2D1")));
  // %47 is "G" and %2D is "-", so the redirect carries the decoded G-1 rather than the text of the
  // link.
  EXPECT_EQ(resolve(QStringLiteral("/"), kSignedIn).redirectTo, std::optional<QString>(QStringLiteral("/g/G-1")));

  // Anything but one plain code is no guest link.
  const QString longest = QString(64, QLatin1Char('a'));
  // 64 characters is still a valid code; the list below adds one more "a" to show that 65 is
  // refused.
  EXPECT_TRUE(isGuestGameCode(longest));
  // Several of these look harmless until decoded: a space, markup, slashes, a NUL, a line break
  // and a non-ASCII letter. The rest are near misses of the other guest links: an underscore,
  // which a /g/ code may hold but a /j/ code may not, and gunluk placed in the fragment, run into
  // a longer segment or followed by another fragment.
  const QString links[] = {QStringLiteral("https://web.example/#/g/"),
                           QStringLiteral("https://web.example/#/g/a/../../settings"),
                           QStringLiteral("https://web.example/#/g/AB%2012"),
                           QStringLiteral("https://web.example/#/g/%3Cb%3EBOLD%3C%2Fb%3E"),
                           QStringLiteral("https://web.example/#/g/..%2F..%2Fadmin"),
                           QStringLiteral("https://web.example/#/g/G1%00"),
                           QStringLiteral("https://web.example/#/g/G1%0A"),
                           QStringLiteral("https://web.example/#/g/%C3%A7G1"),
                           QStringLiteral("https://web.example/#/g/") + longest + QLatin1Char('a'),
                           QStringLiteral("https://web.example/#/j/meet_1"),
                           QStringLiteral("https://web.example/#/j/..%2Fsettings"),
                           QStringLiteral("https://web.example/#/gunluk"),
                           QStringLiteral("https://web.example/xgunluk"),
                           QStringLiteral("https://web.example/gunluk#/settings"),
                           QStringLiteral("https://web.example/")};
  for (const QString& link : links) {
    PendingGuestLink::resetForTesting();
    LaunchUrl::set(QUrl(link));
    // Resolved as signed in, because a signed-out "/" redirects to /login anyway and would hide
    // whether the link was ignored.
    EXPECT_FALSE(resolve(QStringLiteral("/"), kSignedIn).isRedirect()) << link.toStdString();
  }
}

// A meeting's link and the daily word's are guest links too: someone without
// an account opens them, so they lead to their guest page first.
TEST_F(RouteRedirect, MeetingAndDailyWordLinksAtLaunchOpenTheirGuestPagesOnce) {
  struct Case {
    const char* link;
    const char* location;
    RouteId route;
  };
  // %41 decodes to "A", so both meeting links lead to /j/AB-12. The daily word is recognised in
  // the URL's path instead of its fragment, also below another folder and with a trailing slash.
  const Case cases[] = {
      {"https://web.example/#/j/AB-12", "/j/AB-12", RouteId::GuestMeeting},
      {"https://web.example/#/j/%41B-12", "/j/AB-12", RouteId::GuestMeeting},
      {"https://web.example/gunluk", "/gunluk", RouteId::DailyWord},
      {"https://web.example/app/gunluk/", "/gunluk", RouteId::DailyWord},
  };
  for (const Case& c : cases) {
    reset();
    LaunchUrl::set(QUrl(QString::fromLatin1(c.link)));
    EXPECT_EQ(resolve(QStringLiteral("/"), kSignedOut).redirectTo, std::optional<QString>(QString::fromLatin1(c.location)))
        << c.link;
    const RouteMatch page = resolve(QString::fromLatin1(c.location), kSignedOut);
    EXPECT_FALSE(page.isRedirect()) << c.link;
    EXPECT_EQ(page.id, c.route) << c.link;
    // The first resolve spent the link, so a second visit to "/" stays there.
    EXPECT_FALSE(resolve(QStringLiteral("/"), kSignedIn).isRedirect()) << c.link;
  }
}

// One row of the rule table. A row fills either redirect or route: without a redirect the loop
// dereferences route, so it must then be set.
struct ResolveCase {
  const char* location;
  SessionState state;
  const char* pendingBefore;  // "" = none
  const char* redirect;       // "" = no redirect
  std::optional<RouteId> route;
  const char* pendingAfter;
};

TEST_F(RouteRedirect, RulesByLocationAndSession) {
  // Each row checks one step, not a whole chain of redirects. A pending invite pulls "/" and
  // /login to its page but leaves /gunluk alone, and /invite/ABC-12 must not redirect again or the
  // rule would loop. A code's validity decides only whether it is stored: signed in, /invite/ab
  // still opens the invite page, and signed out it leaves an earlier XYZ-99 in place.
  const ResolveCase cases[] = {
      // While the session loads only the guest pages and the splash show.
      {"/", kLoading, "", "/splash", {}, ""},
      {"/friends", kLoading, "", "/splash", {}, ""},
      {"/login", kLoading, "", "/splash", {}, ""},
      {"/splash", kLoading, "", "", RouteId::Splash, ""},
      {"/gunluk", kLoading, "", "", RouteId::DailyWord, ""},
      {"/j/meet-1", kLoading, "", "", RouteId::GuestMeeting, ""},
      {"/g/game-1", kLoading, "", "", RouteId::GuestGame, ""},
      // Signed out.
      {"/", kSignedOut, "", "/login", {}, ""},
      {"/splash", kSignedOut, "", "/login", {}, ""},
      {"/settings", kSignedOut, "", "/login", {}, ""},
      {"/login", kSignedOut, "", "", RouteId::Login, ""},
      {"/gunluk", kSignedOut, "", "", RouteId::DailyWord, ""},
      {"/j/meet-1", kSignedOut, "ABC-12", "", RouteId::GuestMeeting, "ABC-12"},
      {"/", kNoToken, "", "/login", {}, ""},
      // An invite location keeps a valid code across sign-in, upper-cased.
      {"/invite/abc-12", kSignedOut, "", "/login", {}, "ABC-12"},
      {"/invite/abc-12", kLoading, "", "/splash", {}, "ABC-12"},
      {"/invite/ab", kSignedOut, "", "/login", {}, ""},
      {"/invite/abc_12", kSignedOut, "", "/login", {}, ""},
      {"/invite/ab", kSignedOut, "XYZ-99", "/login", {}, "XYZ-99"},
      // Signed in.
      {"/login", kSignedIn, "", "/", {}, ""},
      {"/splash", kSignedIn, "", "/", {}, ""},
      {"/", kSignedIn, "", "", RouteId::Home, ""},
      {"/friends", kSignedIn, "", "", RouteId::Friends, ""},
      {"/friends/", kSignedIn, "", "", RouteId::Friends, ""},
      {"/login", kSignedIn, "ABC-12", "/invite/ABC-12", {}, "ABC-12"},
      {"/", kSignedIn, "ABC-12", "/invite/ABC-12", {}, "ABC-12"},
      {"/invite/ABC-12", kSignedIn, "ABC-12", "", RouteId::InviteAccept, "ABC-12"},
      {"/gunluk", kSignedIn, "ABC-12", "", RouteId::DailyWord, "ABC-12"},
      {"/invite/ab", kSignedIn, "", "", RouteId::InviteAccept, ""},
      {"/invite", kSignedIn, "", "", RouteId::Referrals, ""},
      // Nothing outside the table, and nothing but a path of this app.
      {"/nowhere", kSignedIn, "", "/", {}, ""},
      {"/channel/..", kSignedIn, "", "/", {}, ""},
      {"/channel/../settings", kSignedIn, "", "/", {}, ""},
      {"https://elsewhere.example/friends", kSignedIn, "", "/", {}, ""},
      {"//elsewhere.example/friends", kSignedIn, "", "/", {}, ""},
      {"javascript:alert(1)", kSignedIn, "", "/", {}, ""},
      {"friends", kSignedIn, "", "/", {}, ""},
  };
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(std::string(c.location) + " pending=" + c.pendingBefore);
    PendingInvite::resetForTesting();
    // Goes through the same check as a real code, so pendingBefore has to be valid and upper-case
    // or the row would not start from what it states.
    if (*c.pendingBefore) PendingInvite::set(QString::fromLatin1(c.pendingBefore));

    const RouteMatch m = resolve(QString::fromLatin1(c.location), c.state);

    if (*c.redirect) {
      EXPECT_EQ(m.redirectTo.value_or(QStringLiteral("(none)")), QString::fromLatin1(c.redirect));
    } else {
      // Stops the test, since the id below stands for a page only without a redirect. The message
      // dereferences redirectTo, which is sound because it is evaluated only when the check fails.
      ASSERT_FALSE(m.isRedirect()) << m.redirectTo->toStdString();
      EXPECT_EQ(routeIdName(m.id), routeIdName(*c.route));
    }
    // Checked for redirects and pages alike, because resolve may store a code on the way to
    // either.
    EXPECT_EQ(PendingInvite::code().value_or(QString()), QString::fromLatin1(c.pendingAfter));
  }
}

TEST_F(RouteRedirect, ShellChildrenCarryTheSessionKey) {
  const RouteMatch home = resolve(QStringLiteral("/"), kSignedIn);
  EXPECT_TRUE(home.inShell);
  // The key joins user name and token, so a change of either gives another key.
  EXPECT_EQ(home.shellKey, QStringLiteral("alice:tok"));
  EXPECT_FALSE(home.optionalParam(QStringLiteral("guildId")).has_value());

  const RouteMatch pane = resolve(QStringLiteral("/channels/g1/c1"), kSignedIn);
  EXPECT_EQ(pane.id, RouteId::ChannelPane);
  EXPECT_TRUE(pane.inShell);
  EXPECT_EQ(pane.param(QStringLiteral("guildId")), QStringLiteral("g1"));
  EXPECT_EQ(pane.param(QStringLiteral("channelId")), QStringLiteral("c1"));

  const RouteMatch other = resolve(QStringLiteral("/"), SessionState{false, QStringLiteral("alice"), QStringLiteral("tok2")});
  // Same user and page with a new token: the key must differ, so that a shell built for the old
  // token can be told apart.
  EXPECT_NE(other.shellKey, home.shellKey);

  const RouteMatch friends = resolve(QStringLiteral("/friends"), kSignedIn);
  EXPECT_FALSE(friends.inShell);
  EXPECT_TRUE(friends.shellKey.isEmpty());
}

TEST_F(RouteRedirect, TheLaunchUrlSeedsBothCodesOnce) {
  LaunchUrl::set(QUrl(QStringLiteral("tavrune://open?invite=abc-12&ref=Friend_1")));
  // Called only for its side effect of seeding the codes; the redirect to /login is of no interest
  // here.
  resolve(QStringLiteral("/"), kSignedOut);
  EXPECT_EQ(PendingInvite::code(), QStringLiteral("ABC-12"));
  EXPECT_EQ(PendingReferral::code(), QStringLiteral("Friend_1"));

  // Later navigations do not look at the launch URL again.
  PendingInvite::clear();
  // clear() empties the code but does not allow a second seeding, so neither zzz-99 nor other may
  // be taken.
  LaunchUrl::set(QUrl(QStringLiteral("tavrune://open?invite=zzz-99&ref=other")));
  resolve(QStringLiteral("/login"), kSignedOut);
  EXPECT_FALSE(PendingInvite::code().has_value());
  EXPECT_EQ(PendingReferral::code(), QStringLiteral("Friend_1"));

  // Signed in with the seeded invite: off to the invite page.
  PendingInvite::resetForTesting();
  LaunchUrl::set(QUrl(QStringLiteral("tavrune://open?invite=abc-12")));
  // A single call both seeds the code and redirects to it, so seeding has to come before the
  // pending invite is looked at.
  EXPECT_EQ(resolve(QStringLiteral("/"), kSignedIn).redirectTo, QStringLiteral("/invite/ABC-12"));
}

}  // namespace
