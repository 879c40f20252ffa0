#pragma once
// The passport window: the guest identity under which the player appears on
// the World Top Ten and in the chat (nickname, continent and country, city,
// sex), kept in the settings. Each text field has its lamp; the window
// cannot be closed while a lamp is red. Changes go into the settings as they
// are made (a text only while both lamps accept it); the settings reach the
// file at their next write.

#include "core/recordboard.h"
#include "core/textcheck.h"
#include "records/settings.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace talvern {

class CountryComboBox;
class StyledButton;

// Opens the passport modally over parent and returns when it has been
// closed; true when the guest identity changed.
bool openPassport(TSettings& settings, QWidget* parent);

// The lamps of the guest identity as it stands: the nickname's (limit 12)
// and the city's (limit 15).
Lamp guestNickLamp(const TSettings& settings);
Lamp guestCityLamp(const TSettings& settings);

// An entry of board under the guest identity (nickname, city, country, sex,
// the family's version) with this score; its free fields are left to the
// caller.
TFynRecord guestEntry(const TSettings& settings, int board, qint64 score);

class TFormServerInfo : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize Size{380, 330};

    TFormServerInfo(TSettings& settings, QWidget* parent = nullptr);

    Lamp nickLamp() const { return nickLamp_; }
    Lamp cityLamp() const { return cityLamp_; }
    bool mayClose() const { return lampAccepts(nickLamp_) && lampAccepts(cityLamp_); }

    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void layOut();
    void applyLanguage(int language);
    void applyTheme(int theme);
    void fillFromSettings();
    void textChanged(QLineEdit* edit);
    void redrawLamps();
    void continentChosen(int item);
    void countryChosen(int item);
    void sexChosen(int item);
    // Refuses to close with a red lamp and moves the focus to its field.
    bool refuseClose();

    TSettings& settings_;
    Lamp nickLamp_ = Lamp::Red;
    Lamp cityLamp_ = Lamp::Red;

    QLabel* Image1 = nullptr; // "Earth48"
    QLabel* Heading = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    CountryComboBox* ComboBox2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Image4 = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    StyledButton* Button1 = nullptr;
};

} // namespace talvern
