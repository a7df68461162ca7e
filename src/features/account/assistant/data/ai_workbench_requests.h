#pragma once

#include "core/network/read_list.h"

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrune {

// The AI workbench's calls on the shared REST client, each the whole request.
// None throws: a transport failure answers ({}, 0).

// GET "/ai/key": {configured, provider, hint}.
QCoro::Task<PostJsonResult> fetchAiKeyStatus();
// POST "/ai/key" {"key"}: the key leaves the client here and nowhere else.
QCoro::Task<PostJsonResult> storeAiKey(QString key);
// DELETE "/ai/key".
QCoro::Task<PostJsonResult> removeAiKey();
// POST "/ai/<tool>" with the tool's body; the answer under "text".
QCoro::Task<PostJsonResult> runAiTool(QString tool, QJsonObject body);

}  // namespace tavrune
