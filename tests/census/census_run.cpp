/*
 * Drives the visible main window through nested loops of look, size and page, and gathers what the
 * checks find into one table and one final expectation. A visit goes to the route, runs the page's
 * own opening step, waits for moving sheets to rest, inspects the shown windows, then closes what
 * was opened so it cannot cover the next page. The helpers keep no state and look windows up
 * afresh on each call. Theme and language are process-wide, so the last look stays in force after
 * the run.
 */
#include "census/census_run.h"

#include "app/app_window.h"
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/revision_counter.h"
#include "core/router/router.h"
#include "shared/theme/brand.h"
#include "shared/widgets/full_screen_layer.h"
#include "shared/widgets/overlay_panel.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

#include <iostream>

namespace tavrune::census {

namespace {

struct Look {
  const char* name;
  bool dark;
  const char* lang;
};

// The order exercises both branches of applyLook(): dark to light keeps "en", while light to
// arabic changes the language and the theme together.
const Look kLooks[] = {{"dark", true, "en"}, {"light", false, "en"}, {"arabic", true, "ar"}};
const QSize kSizes[] = {QSize(820, 560), QSize(1400, 900)};

AppWindow* appWindow() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<AppWindow*>(top); window && window->isVisible()) return window;
  }
  return nullptr;
}

void applyLook(journeys::JourneyClient& client, const Look& look) {
  // Set before either branch, so whatever redraws on the language change or the raised revision
  // already reads the new theme.
  AppSettings::darkTheme = look.dark;
  const QString lang = QString::fromLatin1(look.lang);
  if (L10n::lang() != lang) {
    L10n::setLang(lang);
  } else {
    brandRevision().raise();
  }
  client.settleRequests();
}

QList<OverlayPanel*> shownPanels() {
  QList<OverlayPanel*> shown;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    for (OverlayPanel* panel : top->findChildren<OverlayPanel*>()) {
      if (panel->isVisible()) shown << panel;
    }
  }
  return shown;
}

// Dialogs and sheets a page left open go before the next page, as a user
// closes them: a sheet stands over the window, not in the page.
void closeDialogs() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) dialog->reject();
  }
  for (OverlayPanel* panel : shownPanels()) panel->dismiss();
  // A dismissed panel may still be visible for a while, and the next visit would inspect it on its
  // way out.
  journeys::JourneyClient::settle([] { return shownPanels().isEmpty(); });
}

// A game opened from a page plays over the whole window until it is
// closed, whatever the router shows under it: closed as its arrow does.
void closeGames() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    for (FullScreenLayer* layer : top->findChildren<FullScreenLayer*>()) {
      if (layer->isVisible()) layer->close();
    }
  }
  journeys::JourneyClient::settle([] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      for (FullScreenLayer* layer : top->findChildren<FullScreenLayer*>()) {
        if (layer->isVisible()) return false;
      }
    }
    return true;
  });
}

QList<Finding> inspectShownWindows(const QSet<QString>& keys) {
  QList<Finding> found;
  // The keyboard checks press keys, and a window may close on them (a tip, a pop-up).
  QList<QPointer<QWidget>> tops;
  for (QWidget* top : QApplication::topLevelWidgets()) tops << top;
  for (const QPointer<QWidget>& top : tops) {
    // A window destroyed by an earlier window's key presses reads as null here, and one merely
    // closed reads as hidden; both are skipped.
    if (!top || !top->isVisible() || top->windowType() == Qt::ToolTip) continue;
    found << inspect(top, keys);
  }
  return found;
}

}  // namespace

void runCensus(journeys::JourneyClient& client, const QList<CensusPage>& pages) {
  AppWindow* window = appWindow();
  ASSERT_NE(window, nullptr) << "no main window";
  QString table;
  int failures = 0;
  for (const Look& look : kLooks) {
    applyLook(client, look);
    // Taken once per look, after applyLook(), so the set is gathered under the language being
    // inspected.
    const QSet<QString> keys = textKeysShownAsThemselves();
    for (const QSize& size : kSizes) {
      window->resize(size);
      client.settleRequests();
      for (const CensusPage& page : pages) {
        appRouter().go(page.location);
        client.settleRequests();
        // Calling an empty std::function throws, and most pages give no step.
        if (page.open) {
          page.open();
          client.settleRequests();
        }
        // A sheet is looked at where it comes to rest, not on its way in.
        journeys::JourneyClient::settle([] {
          for (OverlayPanel* panel : shownPanels()) {
            if (panel->isMoving()) return false;
          }
          return true;
        });
        QList<Finding> found;
        // A missing widget is recorded as a finding and the inspection still runs, so one page's
        // failure does not end the census.
        if (!page.shows.isEmpty() && !journeys::JourneyClient::waitFor(page.shows)) {
          found << Finding{QStringLiteral("absent"), page.shows, QStringLiteral("the page never showed it")};
        }
        found << inspectShownWindows(keys);
        failures += int(found.size());
        table += tableOf(QStringLiteral("%1 | %2x%3 | %4")
                             .arg(page.name)
                             .arg(size.width())
                             .arg(size.height())
                             .arg(QString::fromLatin1(look.name)),
                         found);
        // Sheets and games go first, so the page's own `close` step can reach controls they would
        // cover.
        closeDialogs();
        closeGames();
        if (page.close) {
          page.close();
          client.settleRequests();
        }
      }
    }
  }
  appRouter().go(QStringLiteral("/"));
  if (failures > 0) std::cout << "page | size | look | rule | widget | detail\n" << table.toStdString() << std::flush;
  EXPECT_EQ(failures, 0) << "the census found " << failures << " faults (the table above)";
}

}  // namespace tavrune::census
