/*
 * Checks the mapping from a closed page's location to the ReturnReload value it asks for, with one
 * table row per location.
 */
#include "features/home/shell/domain/return_reload.h"

#include <QList>
#include <QPair>

#include <gtest/gtest.h>

using namespace tavrune;

// What the frame reloads when a page it opened is closed.
TEST(ReturnReload, PagesThatAskForAReloadOnReturn) {
  // A query after /premium does not change the result, while an empty guild id or one more path
  // segment gives none.
  const QList<QPair<QString, ReturnReload>> cases{
      {"/notifications", ReturnReload::notificationCount},
      {"/premium?active=false", ReturnReload::me},
      {"/premium?active=true", ReturnReload::me},
      {"/guild/g1/settings", ReturnReload::frame},
      {"/guild//settings", ReturnReload::none},
      {"/guild/g1/settings/roles", ReturnReload::none},
      {"/notifications/extra", ReturnReload::none},
      {"/settings", ReturnReload::none},
  };
  for (const auto& [location, expected] : cases) EXPECT_EQ(returnReloadFor(location), expected) << location.toStdString();
}
