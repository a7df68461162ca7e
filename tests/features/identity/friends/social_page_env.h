#pragma once

#include "core/realtime/gateway_client.h"
#include "core/realtime/identity_store.h"

#include "features/community/channels/guild_admin_test_env.h"
#include "support/client_replies.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tavrune::testing {

// The app container of GuildAdminEnv with a gateway the test feeds frames
// into and an identity cache of its own.
class SocialPageEnv : public GuildAdminEnv {
 protected:
  SocialPageEnv() { overrideRealtime(); }

  void overrideRealtime() {
    container->overrideWith(gatewayClientProvider, std::shared_ptr<GatewayClient>(&gateway, [](GatewayClient*) {}));
    container->overrideWith(identityStoreProvider, std::shared_ptr<IdentityStore>(&identity, [](IdentityStore*) {}));
  }

  void push(const QString& t, const QJsonObject& d = {}) {
    const QJsonObject frame{{"t", t}, {"d", d}};
    gateway.handleFrame(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  // Spins until every request sent through the shared client has been
  // answered and its reply handled.
  void settle() { spinUntilAnswered(*container->read(dioProvider)); }

  // The open dialog of that objectName, waited for.
  static QDialog* dialogNamed(const QString& name) {
    QDialog* found = nullptr;
    spinUntil([&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QDialog*>(w); d && d->objectName() == name && d->isVisible()) found = d;
      }
      return found != nullptr;
    });
    return found;
  }

  static void click(QWidget* w) {
    ASSERT_TRUE(w);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      b->click();
    } else {
      QTest::mouseClick(w, Qt::LeftButton);
    }
    QCoreApplication::processEvents();
  }

  // Fills the prompt's first field and confirms (or cancels).
  static void answerPrompt(const QString& dialog, const QStringList& texts, bool ok = true) {
    QDialog* d = dialogNamed(dialog);
    ASSERT_TRUE(d) << dialog.toStdString();
    for (int i = 0; i < texts.size(); ++i) {
      auto* edit = d->findChild<QLineEdit*>(QStringLiteral("prompt_field_%1").arg(i));
      ASSERT_TRUE(edit);
      edit->setText(texts[i]);
    }
    click(d->findChild<QPushButton*>(ok ? "prompt_ok" : "prompt_cancel"));
  }

  static void answerConfirm(bool yes) {
    QDialog* d = dialogNamed(QStringLiteral("confirmActionDialog"));
    ASSERT_TRUE(d);
    click(d->findChild<QPushButton*>(yes ? "confirmOk" : "confirmCancel"));
  }

  template <typename W = QWidget>
  static QList<W*> named(QWidget* root, const QString& name) {
    return root->findChildren<W*>(name);
  }

  GatewayClient gateway;
  IdentityStore identity{&gateway};
};

}  // namespace tavrune::testing
