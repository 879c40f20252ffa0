#pragma once
// The account window: the member's view of the club in six tabs ("My
// account", "My results", "Top 10", "Fyns", "About me", "The chairman").
// It is created for each opening, runs its opening requests at once
// (openingFinished tells when every answer is in) and is destroyed on
// close; what survives is the run's ClubAccount.

#include "accountcontext.h"

#include <QDialog>

class QLabel;
class QTabWidget;

namespace talvern {
class StyledButton;
} // namespace talvern

namespace talvern::account {

class AccountTab;
class TabPage;

class TFAcc1 : public QDialog {
    Q_OBJECT
public:
    // account outlives the window; accountPage is the club's account page.
    TFAcc1(ClubAccount& account, const QUrl& accountPage, const QString& programFolder,
           int language, int theme, QWidget* parent = nullptr);

    // Whether "Play global rating" may be ticked (the members table allows
    // it before a rated game; the account icon does not).
    void setRatedPlayAllowed(bool allowed);
    // While a rated game is being started or played every control of "My
    // account" is disabled.
    void setRatedGameLocked(bool locked);

    AccountContext& context() { return context_; }
    bool openingDone() const { return openingDone_; }
    QTabWidget* tabs() const { return tabs_; }
    TabPage* page(int index) const;
    // The icon: "Account48" with the lamp of the club state at x 24.
    QImage iconPicture() const;

    void done(int result) override;

Q_SIGNALS:
    void openingFinished();
    // The window closes with the member in rated play: the rated game may
    // begin.
    void ratedPlayRequested();
    // The club state changed here (the main window redraws its lamp).
    void clubStateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void resetLoggedOutMember();
    void createTabs();
    void drawCaption();

    AccountContext context_;
    QTabWidget* tabs_;
    AccountTab* accountTab_;
    QLabel* icon_;
    QLabel* caption_;
    StyledButton* ok_;
    bool openingDone_ = false;
};

} // namespace talvern::account
