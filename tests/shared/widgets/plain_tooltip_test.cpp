#include "shared/widgets/plain_tooltip.h"

#include "shared/desktop/notification_body.h"

#include "support/hostile_text.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

TEST(PlainToolTip, HostileTextIsShownLiterally) {
  QWidget widget;
  for (const QString& text : hostileTexts()) {
    SCOPED_TRACE(text.toStdString());
    setPlainToolTip(&widget, text);
    EXPECT_EQ(shownText(widget.toolTip()), text);
  }
  setPlainToolTip(&widget, QString());
  EXPECT_TRUE(widget.toolTip().isEmpty()) << "no empty tooltip box";
}

TEST(NotificationBody, HostileTextReachesTheServerAsText) {
  for (const QString& text : hostileTexts()) {
    SCOPED_TRACE(text.toStdString());
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    EXPECT_EQ(shownAsMarkup(notificationBody(text)), text);
    EXPECT_FALSE(notificationBody(text).contains(QLatin1Char('<')));
#else
    EXPECT_EQ(notificationBody(text), text);
#endif
  }
}

TEST(NotificationBody, LongMessagesAreShortened) {
  const QString emoji = QString::fromUtf8("😀");
  QString longText;
  while (longText.size() < 2000) longText += emoji;
  const QString body = notificationBody(longText);
  EXPECT_LE(body.size(), kNotificationBodyChars);
  EXPECT_TRUE(body.endsWith(QChar(0x2026)));
  EXPECT_FALSE(body.at(body.size() - 2).isHighSurrogate()) << "no half of a pair before the ellipsis";
  EXPECT_EQ(notificationBody(QStringLiteral("short")), QStringLiteral("short"));
  EXPECT_EQ(notificationBody(QString()), QStringLiteral(" "));
}
