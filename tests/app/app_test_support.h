#pragma once
// Shared by the window tests: the notices the attention window would have
// shown, in order.

#include <QStringList>

QStringList& notices();
