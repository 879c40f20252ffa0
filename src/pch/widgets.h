// Precompiled for every target built on Qt Widgets (see
// cmake/PrecompiledHeaders.cmake): the Qt Core set and the widget headers
// most files include.
#pragma once

#include "core.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
