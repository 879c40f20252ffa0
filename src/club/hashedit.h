#pragma once
// A password field that shows every character as '#'. The text itself is the
// field's ordinary text; only its echo differs from a plain password field.

#include <QLineEdit>

namespace talvern {

class HashEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit HashEdit(QWidget* parent = nullptr);
};

} // namespace talvern
