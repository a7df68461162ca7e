#pragma once

#include "journey_client.h"

#include "core/app_kernel/l10n.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>

#include <gtest/gtest.h>

namespace tavrune::journeys {

// The settings page's category tile showing `label`.
inline QAbstractButton* settingsCategoryTile(const QString& label) {
  QWidget* settings = JourneyClient::find(QStringLiteral("categorizedSettings"));
  if (!settings) return nullptr;
  for (auto* tile : settings->findChildren<QAbstractButton*>(QStringLiteral("settingsCatTile"))) {
    if (tile->isVisible() && tile->text() == label) return tile;
  }
  return nullptr;
}

// Opens the appearance category, on whatever page now shows the settings.
inline void openAppearanceSettings() {
  const QString label = L10n::t(QStringLiteral("appearance"));
  ASSERT_TRUE(JourneyClient::settle([&] { return settingsCategoryTile(label) != nullptr; })) << "no appearance category";
  JourneyClient::click(settingsCategoryTile(label));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("language_menu")), nullptr) << "the appearance section did not open";
}

// Chooses `code` in the language menu with the pointer: the menu opens
// and the language's row in its list takes the click.
inline void chooseLanguage(const QString& code) {
  auto* menu = JourneyClient::waitFor<QComboBox>(QStringLiteral("language_menu"));
  ASSERT_NE(menu, nullptr);
  const int row = menu->findData(code);
  ASSERT_GE(row, 0) << "the menu offers no " << code.toStdString();
  JourneyClient::click(menu);
  QAbstractItemView* list = menu->view();
  ASSERT_TRUE(JourneyClient::settle([list] { return list->isVisible(); })) << "the language menu did not open";
  JourneyClient::click(list->viewport(), Qt::LeftButton, list->visualRect(list->model()->index(row, 0)));
}

}  // namespace tavrune::journeys
