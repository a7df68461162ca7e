/*
 * Checks which command line argument becomes the launch link. The program path and the values of
 * options are passed over, and the first tavrune or https link left wins.
 */
#include "app/launch_url_argument.h"

#include <gtest/gtest.h>

using namespace tavrune;

TEST(LaunchUrlArgument, TakesTheFirstBareLinkAndSkipsOptionValues) {
  struct Case {
    const char* name;
    QStringList arguments;
    QString expected;
  };
  // With --api-base the next argument is its value, so the http address is skipped and the link
  // with good-1 is taken; --web-base=... holds its value itself and swallows nothing. An empty
  // expected text means no link.
  const Case cases[] = {
      {"no arguments", {"tavrune"}, ""},
      {"a custom-scheme link", {"tavrune", "tavrune://open?invite=abc-12"}, "tavrune://open?invite=abc-12"},
      {"a web link", {"tavrune", "https://app.example/?ref=friend"}, "https://app.example/?ref=friend"},
      {"the value of an option is no link",
       {"tavrune", "--api-base", "http://127.0.0.1:8/?invite=evil", "tavrune://x?invite=good-1"},
       "tavrune://x?invite=good-1"},
      {"an option with its value inside", {"tavrune", "--web-base=http://h/", "https://a/?ref=r1x"}, "https://a/?ref=r1x"},
      {"other schemes are ignored", {"tavrune", "file:///etc/passwd?invite=abc", "javascript:alert(1)"}, ""},
      {"plain words are ignored", {"tavrune", "hello", "tavrune://first?ref=one", "tavrune://second?ref=two"},
       "tavrune://first?ref=one"},
      {"the program path is not a link", {"https://not-me/?invite=abc"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(launchUrlFromArguments(c.arguments).toString(), c.expected);
  }
}
