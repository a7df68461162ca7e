/*
 * Draws enrolment addresses as PNG files and has the external zbarimg scanner read them back, so
 * encoding and drawing are checked together by an independent reader. A second test checks the
 * encoder alone, on empty and on one-letter text.
 */
#include "features/home/settings/domain/qr_matrix.h"
#include "features/home/settings/presentation/sections/two_factor_flow.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrune;

TEST(QrCodeTest, TheSymbolScansBackToTheEnrolmentAddress) {
  const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
  ASSERT_FALSE(zbar.isEmpty()) << "zbarimg (zbar-tools) is needed to read the code back";
  // The second address carries percent-encoded bytes and a longer secret, so its symbol has to
  // hold more data.
  const QStringList uris{
      QStringLiteral("otpauth://totp/Tavrune:ada?secret=JBFHX9CSUMMI2IFV&issuer=Tavrune"),
      QStringLiteral("otpauth://totp/Tavrune:%C3%A7a%C4%9Fr%C4%B1?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ&issuer=Tavrune&digits=6&period=30"),
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const QString& uri : uris) {
    SCOPED_TRACE(uri.toStdString());
    QrCodeView view(uri, 200);
    ASSERT_TRUE(view.valid());
    const QString path = dir.filePath(QStringLiteral("qr.png"));
    ASSERT_TRUE(view.render(200).save(path));
    QProcess zbarimg;
    // --raw drops the symbol type before the data and -q the statistics, leaving the address and a
    // newline for trimmed().
    zbarimg.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    ASSERT_TRUE(zbarimg.waitForFinished(20000));
    EXPECT_EQ(zbarimg.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(zbarimg.readAllStandardOutput()).trimmed(), uri);
  }
}

TEST(QrCodeTest, NothingToDrawForAnEmptyText) {
  EXPECT_FALSE(encodeQr(QString()).has_value());
  const std::optional<QrMatrix> m = encodeQr(QStringLiteral("x"));
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->dark.size(), m->size * m->size);
  // 21 modules is the side of the smallest standard QR symbol.
  EXPECT_GE(m->size, 21);
}
