/*
 * Checks how invite and referral codes are accepted, normalised, kept and seeded from the launch
 * URL. The codes live behind static functions and would carry over from test to test, so the
 * fixture clears them before and after each one. The launch URL is looked at once per reset, which
 * makes the order of setting the URL and reading a code matter.
 */
#include "core/router/pending_codes.h"

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

class PendingCodes : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    PendingInvite::resetForTesting();
    PendingReferral::resetForTesting();
    LaunchUrl::set(QUrl());
  }
};

TEST_F(PendingCodes, InviteCodesAreCheckedTrimmedAndUpperCased) {
  struct Case {
    std::optional<QString> input;
    std::optional<QString> stored;
  };
  // The length counts after trimming: 3 to 32 characters pass, 2 and 33 do not. "  abc  " has
  // seven characters but is stored as the three of "ABC".
  const Case cases[] = {
      {QStringLiteral("abc-12"), QStringLiteral("ABC-12")},
      {QStringLiteral("  abc  "), QStringLiteral("ABC")},
      {QStringLiteral("abc"), QStringLiteral("ABC")},
      {QString(32, QLatin1Char('a')), QString(32, QLatin1Char('A'))},
      {QStringLiteral("ab"), std::nullopt},
      {QString(33, QLatin1Char('a')), std::nullopt},
      {QStringLiteral("abc_12"), std::nullopt},
      {QStringLiteral("abc 12"), std::nullopt},
      {QStringLiteral("../abc"), std::nullopt},
      {QStringLiteral("abc\n/x"), std::nullopt},
      {QString(), std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.value_or(QStringLiteral("(none)")).toStdString());
    // Needed for each case, because a refused input leaves the earlier code in place and would
    // then appear to be stored.
    PendingInvite::resetForTesting();
    PendingInvite::set(c.input);
    EXPECT_EQ(PendingInvite::code(), c.stored);
  }
}

TEST_F(PendingCodes, ReferralCodesAreCheckedAndKeptAsTheyAre) {
  struct Case {
    QString input;
    std::optional<QString> stored;
  };
  // Unlike invites, these may hold an underscore and keep their case; 24 characters pass and 25 do
  // not.
  const Case cases[] = {
      {QStringLiteral("Friend_1"), QStringLiteral("Friend_1")},
      {QStringLiteral(" a-b "), QStringLiteral("a-b")},
      {QString(24, QLatin1Char('x')), QString(24, QLatin1Char('x'))},
      {QString(25, QLatin1Char('x')), std::nullopt},
      {QStringLiteral("ab"), std::nullopt},
      {QStringLiteral("a.b.c"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.toStdString());
    PendingReferral::resetForTesting();
    PendingReferral::set(c.input);
    EXPECT_EQ(PendingReferral::code(), c.stored);
  }
}

TEST_F(PendingCodes, AnInvalidValueKeepsThePreviousCode) {
  PendingInvite::set(QStringLiteral("good-1"));
  PendingInvite::set(QStringLiteral("x"));
  PendingInvite::set(std::nullopt);
  EXPECT_EQ(PendingInvite::code(), QStringLiteral("GOOD-1"));
  PendingInvite::clear();
  EXPECT_FALSE(PendingInvite::code().has_value());

  PendingReferral::set(QStringLiteral("ref_1"));
  PendingReferral::set(QStringLiteral("bad ref"));
  EXPECT_EQ(PendingReferral::code(), QStringLiteral("ref_1"));
}

TEST_F(PendingCodes, TheLaunchUrlCountsOnceAndOnlyWhenValid) {
  // %20 decodes to a space, so the invite is refused while the referral beside it is still taken.
  LaunchUrl::set(QUrl(QStringLiteral("https://app.example/?invite=a%20b&ref=ok_ref")));
  EXPECT_FALSE(PendingInvite::code().has_value());
  EXPECT_EQ(PendingReferral::code(), QStringLiteral("ok_ref"));

  LaunchUrl::set(QUrl(QStringLiteral("https://app.example/?invite=later-1")));
  // The refused invite has used up the one look at the URL, so even an explicit seed must not pick
  // up later-1.
  PendingInvite::seedFromLaunchUrl();
  EXPECT_FALSE(PendingInvite::code().has_value());
}

}  // namespace
