#pragma once
// The profile editor: the member's fourteen profile texts and photo. Shown
// modally from "About me", destroyed when closed. A photo must be a JPEG of
// exactly 200 x 250 pixels; anything else never leaves the computer.

#include "accountcontext.h"

#include <QByteArray>
#include <QDialog>
#include <QImage>

#include <array>

class QLabel;
class QLineEdit;

namespace talvern {
class StyledButton;
struct Word;
} // namespace talvern

namespace talvern::account {

class TFAcc2 : public QDialog {
    Q_OBJECT
public:
    TFAcc2(AccountContext& context, QWidget* parent = nullptr);

    // The profile as the fields hold it, "$" and "~" already spaces.
    TInfo14 fieldsProfile() const;
    // Takes a chosen file: shows it when it is a 200 x 250 JPEG and enables
    // "Refresh photo", else shows the photo message; false then.
    bool choosePhoto(const QString& path);
    // What the photo area shows now (photo or face, frame over it).
    QImage photoArea() const { return area_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void createFields();
    void createButtons();
    void fillFields();
    void updateInfo();
    void uploadPhoto();
    void drawPhoto(const QImage& photo);
    QString text(const Word& word) const;

    AccountContext& ctx_;
    std::array<QLineEdit*, 14> edits_{};
    QLabel* Label1;
    QLabel* Image1;
    StyledButton* ButtonOkI;
    StyledButton* ButtonOKF;
    StyledButton* ButtonCancel;
    QString photoPath_;
    QImage area_;
};

} // namespace talvern::account
