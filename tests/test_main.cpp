#include "core/media_webrtc/webrtc_parts.h"

#ifdef TAVRUNE_TEST_WIDGETS
#include "app/qt_media_parts.h"
#include "shared/widgets/plain_text_audit.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TestApplication app(argc, argv);
  TestApplication::setApplicationName(QStringLiteral("TavruneTests"));
  ::testing::InitGoogleTest(&argc, argv);
  // The suite links the media parts in rather than loading the program's modules.
  tavrune::registerWebRtcParts();
#ifdef TAVRUNE_TEST_WIDGETS
  tavrune::registerQtMediaParts();
  // No widget test passes while any page it shows reads a service name as markup.
  auto* audit = new tavrune::testing::PlainTextAudit(&app);
  audit->setObjectName(QStringLiteral("plainTextAudit"));
  app.installEventFilter(audit);
#endif
  const int result = RUN_ALL_TESTS();
  // Leave without running static destructors: a process-wide client from the
  // last test may still have a connection attempt on Qt's network thread, and
  // tearing the statics down under it crashed the process after every case
  // had passed.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(result);
}
