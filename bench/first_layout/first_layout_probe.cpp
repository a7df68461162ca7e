// One first layout in a fresh process, as the client meets it: the toolkit
// and the installed fonts are cold, the app's fallbacks are installed as at
// start-up (unless --without-fallbacks), then one text is laid out and
// painted. Prints "setup_ms=… layout_ms=… covered=0|1".
//
//   tavrune_first_layout_probe [--without-fallbacks] letter HEX
//   tavrune_first_layout_probe [--without-fallbacks] message
#include "features/chat/messages/domain/markup/message_body_plan.h"
#include "features/chat/messages/presentation/views/message_body_layout.h"
#include "shared/typography/brand_fonts.h"
#include "shared/typography/script_fallbacks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <cstdio>

using namespace tavrune;

namespace {

// One Thaana letter in each of the six text styles of a message body.
const char kSixStyleMessage[] = "# \u0780\n\u0780 **\u0780** `\u0780` *\u0780*\n```\n\u0780\n```";

bool drawnFromAFaceHoldingIt(const QTextLayout& layout, uint ucs4) {
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QRawFont face = run.rawFont();
    if (!face.isValid() || !face.supportsCharacter(ucs4)) continue;
    for (quint32 glyph : run.glyphIndexes()) {
      if (glyph != 0) return true;
    }
  }
  return false;
}

int layOutLetter(uint ucs4, bool& covered) {
  const QString text = QString::fromUcs4(reinterpret_cast<const char32_t*>(&ucs4), 1);
  QFont font = QApplication::font();
  font.setPixelSize(15);
  QElapsedTimer timer;
  timer.start();
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QImage image(64, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  layout.draw(&painter, QPointF(0, 0));
  painter.end();
  const int ms = int(timer.elapsed());
  covered = drawnFromAFaceHoldingIt(layout, ucs4);
  return ms;
}

int layOutMessage() {
  QElapsedTimer timer;
  timer.start();
  const markup::BodyPlan plan = markup::planMessageBody(QString::fromUtf8(kSixStyleMessage), QStringLiteral("demo"),
                                                        [](const QString&) { return std::optional<QString>(); });
  const BodyLayout body(plan, {}, 400, BodyStyle::fromTheme(true), BodyLayout::EmojiImage{});
  QImage image(400, std::max(1, int(body.height())), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  QPainter painter(&image);
  body.paint(painter, QPointF(0, 0));
  painter.end();
  return int(timer.elapsed());
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  const bool without = args.removeAll(QStringLiteral("--without-fallbacks")) > 0;
  if (args.isEmpty()) {
    std::fputs("usage: tavrune_first_layout_probe [--without-fallbacks] letter HEX | message\n", stderr);
    return 2;
  }
  QElapsedTimer setup;
  setup.start();
  loadBrandFonts();
  if (!without) installScriptFallbacks();
  const int setupMs = int(setup.elapsed());
  bool covered = true;
  int layoutMs = 0;
  if (args.at(0) == QLatin1String("letter") && args.size() > 1) {
    bool ok = false;
    const uint ucs4 = args.at(1).toUInt(&ok, 16);
    if (!ok) return 2;
    layoutMs = layOutLetter(ucs4, covered);
  } else if (args.at(0) == QLatin1String("message")) {
    layoutMs = layOutMessage();
  } else {
    return 2;
  }
  std::printf("setup_ms=%d layout_ms=%d covered=%d\n", setupMs, layoutMs, covered ? 1 : 0);
  std::fflush(stdout);
  return 0;
}
