#pragma once

#include "core/network/read_list.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

// The request functions of read_list.h for data sources that share the client:
// each request holds the client in its own frame, so a data source released
// mid-request leaves nothing dangling. Same outcomes as the functions they call.
QCoro::Task<QList<QJsonObject>> dioGetList(std::shared_ptr<HttpClient> client, QString path, QString key,
                                           QUrlQuery query = {});
QCoro::Task<QJsonObject> dioGetMap(std::shared_ptr<HttpClient> client, QString path, QUrlQuery query = {});
QCoro::Task<QStringList> dioGetStringList(std::shared_ptr<HttpClient> client, QString path, QString key,
                                          QUrlQuery query = {});
QCoro::Task<PostJsonResult> dioPostJson(std::shared_ptr<HttpClient> client, QString path, QJsonObject body);
QCoro::Task<int> dioPostStatus(std::shared_ptr<HttpClient> client, QString path, QJsonObject body);

}  // namespace tavrune
