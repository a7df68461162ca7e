#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrune {

class ProviderContainer;

// The picture path of `username`'s profile through profileProvider, "" when
// it has none or the read failed.
QCoro::Task<QString> profileAvatarPath(ProviderContainer& container, QString username);

}  // namespace tavrune
