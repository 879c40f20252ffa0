#pragma once
// The club the game talks to, chosen by the player: one address, checked as
// --club is checked, kept in "Talvern.club" beside the settings file and used
// from the next start (the --club option and TALVERN_CLUB_URL still win for
// the run that names them). Empty means the built-in club.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace talvern {

class ClubAddressDialog : public QDialog {
    Q_OBJECT
public:
    // dataFolder: the program folder that holds the settings file.
    ClubAddressDialog(QString dataFolder, int language, int theme, QWidget* parent = nullptr);

    // What OK does: keeps the typed address, or says why not and stays open.
    bool keep();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showNote(const QString& note, bool fault);

    QString folder_;
    int language_;
    int theme_;
    QLabel* help_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace talvern
