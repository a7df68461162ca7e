#include "app/home_frame_placeholder.h"

#include "shared/theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrune {

HomeFramePlaceholder::HomeFramePlaceholder(const QString& username, QWidget* childPane, QWidget* parent)
    : QWidget(parent), childPane_(childPane) {
  setObjectName(QStringLiteral("home_frame"));
  const Theme& theme = currentTheme();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  auto* rail = new QWidget(this);
  rail->setObjectName(QStringLiteral("home_rail"));
  rail->setFixedWidth(72);
  rail->setAutoFillBackground(true);
  QPalette railPal = rail->palette();
  railPal.setColor(QPalette::Window, theme.appBarBackground);
  rail->setPalette(railPal);
  auto* railColumn = new QVBoxLayout(rail);
  railColumn->setContentsMargins(8, 12, 8, 12);
  auto* user = new QLabel(username, rail);
  user->setObjectName(QStringLiteral("home_user"));
  // A user name is outside text.
  user->setTextFormat(Qt::PlainText);
  user->setAlignment(Qt::AlignHCenter);
  user->setWordWrap(true);
  user->setFont(theme.text.labelSmall);
  railColumn->addWidget(user);
  railColumn->addStretch(1);
  row->addWidget(rail);

  if (childPane_) {
    childPane_->setParent(this);
    row->addWidget(childPane_, 1);
  }
}

}  // namespace tavrune
