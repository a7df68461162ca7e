/*
 * Runs isSensitiveMarked over a table of URLs: the mark is a lower-case "s_" straight after the
 * last slash of the path. Query and fragment are left out, so "#/s_x" does not count, and neither
 * does a bare name without a slash.
 */
#include "core/uploads/sensitive_mark.h"

#include <gtest/gtest.h>

using namespace tavrune;

TEST(SensitiveMark, OnlyTheLastPathSegmentsPrefixCounts) {
  struct Case {
    const char* url;
    bool marked;
  };
  const Case cases[] = {
      {"https://files.example/uploads/s_ab12.png", true},
      {"/uploads/s_ab12.png", true},
      {"https://files.example/uploads/s_ab12.png?w=200", true},
      {"https://files.example/uploads/ab12.png?name=s_x", false},
      {"https://files.example/uploads/ab12.png#/s_x", false},
      {"https://files.example/uploads/abs_12.png", false},
      {"https://files.example/s_dir/ab12.png", false},
      {"https://files.example/uploads/S_ab12.png", false},
      {"s_ab12.png", false},
      {"", false},
      {"/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(isSensitiveMarked(QString::fromUtf8(c.url)), c.marked);
  }
}
