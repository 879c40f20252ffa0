// Precompiled for every target built on Qt Core alone (see
// cmake/PrecompiledHeaders.cmake): the Qt and standard headers most files
// include. Nothing of ours goes here, so that a file still has to include
// what it uses.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
