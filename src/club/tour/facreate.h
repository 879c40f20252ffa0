#pragma once
// The tournament account window: nickname, continent and country, city, sex,
// e-mail and the key. A valid account is shown read-only; otherwise a fresh
// key is drawn and "Create" writes the account file and registers the
// account with the club. Each text field has a lamp (red, yellow, green) for
// its text check, and "Create" is enabled only when the lamps allow it.

#include "core/touraccount.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace talvern {

class CountryComboBox;
class StyledButton;
class TourClient;

class TFAcCreate : public QDialog {
    Q_OBJECT
public:
    TFAcCreate(TourClient& tour, int language, int theme, QWidget* parent = nullptr);

    // Shows the window modally; true when it closes with a valid account.
    bool run();
    Lamp lamp(int field) const { return lamps_[field]; } // 0 nick, 1 city, 2 e-mail

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void createControls();
    void layOut();
    void applyLanguage();
    void fill();
    void enableEntries();
    void textEdited(int field, const QString& text);
    void continentChosen(int index);
    void countryChosen(int index);
    void Button2Click();
    void createAccount(bool replaceStale);
    bool askToRegisterAgain();
    void created(int outcome);
    void drawLamp(int field);

    TourClient& tour_;
    int language_;
    int theme_;
    bool busy_ = false;
    Lamp lamps_[3] = {Lamp::Red, Lamp::Red, Lamp::Red};

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Image3;
    QLabel* Label2;
    QComboBox* ComboBox1;
    CountryComboBox* ComboBox2;
    QLabel* Label3;
    QLineEdit* Edit2;
    QLabel* Image4;
    QLabel* Label4;
    QComboBox* ComboBox3;
    QLabel* Label5;
    QLineEdit* Edit3;
    QLabel* Image5;
    QLabel* Label6;
    QLineEdit* Edit4;
    StyledButton* Button2;
    StyledButton* Button1;
};

} // namespace talvern
