#pragma once
// The members table: five local player slots, each with a "?" button for its
// statistics, and the buttons "New player" and "Cancel". A chosen member or
// new player is admitted through the welcome window.
//
// Slot 5 also stands for the online club account while a member is logged
// in: it then shows the club nickname on a fuchsia face, and its buttons
// hand the choice to the owner (clubSlotChosen, clubInfoRequested), which
// runs the club's requests.

#include "core/records.h"
#include "records/settings.h"

#include <QDialog>

#include <array>

namespace talvern {

class AnimatedPicture;
class SlotButton;
class StyledButton;
class TFormPw;

inline constexpr int kTableSlots = 5;

class TFormTable : public QDialog {
    Q_OBJECT
public:
    explicit TFormTable(QWidget* parent = nullptr);

    // Lays the table out from the records and settings without showing it.
    // They must stay alive while the table is shown: choosing writes into them.
    void prepare(ClubRecords& records, TSettings& settings);
    // Modal. True when a player was chosen and admitted: chosenSlot() is 1 to
    // 5, or 6 for a new player, whose record has then been filled into
    // records.slots[6] (every counter 0); 10 when the club slot's rated game
    // was begun (acceptClubSlot).
    bool choose(ClubRecords& records, TSettings& settings);

    int chosenSlot() const { return chosenSlot_; }
    QString playerName() const;
    QString opponentName() const;
    // The one welcome window the table uses.
    TFormPw* welcomeWindow() const { return pw_; }

    // The club member's nickname while logged in, empty while logged out;
    // redraws the slots when the table is prepared.
    void setClubMember(const QString& nick);
    bool clubSlotShown() const;
    // The club slot was chosen and its rated game is under way: the table
    // closes with success and slot 10.
    void acceptClubSlot();
    // While the club answers, the table takes no other choice.
    void setWaiting(bool waiting);

Q_SIGNALS:
    // A "?" button: the statistics of that slot are asked for.
    void playerInfoRequested(int slot);
    // Slot 5 while the club member is logged in: its slot button and its
    // "?" button.
    void clubSlotChosen();
    void clubInfoRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void createControls();
    void layOut();
    void applyLanguage(int language);
    void applyTheme(int theme);
    void showSlots();
    bool slotInUse(int slot) const;
    void showClubSlot(SlotButton* button, SlotButton* info);
    void infoClick(int slot);

    void CButtonClick(int slot);
    void CButtonXClick();
    void admitted(int slot);

    ClubRecords* records_ = nullptr;
    TSettings* settings_ = nullptr;
    int chosenSlot_ = 0;
    QString clubNick_;
    TFormPw* pw_;

    std::array<SlotButton*, kTableSlots> slotButtons_{}; // CButton1 to CButton5
    std::array<SlotButton*, kTableSlots> infoButtons_{}; // CButtonA to CButtonE
    AnimatedPicture* RxGIFAn1;
    StyledButton* CButtonX;
    StyledButton* CButtonY;
};

} // namespace talvern
