#pragma once
// The club chat: the last ten messages of the chat board drawn in ten slots
// of a 700 x 500 picture (the newest at the bottom), a message line with its
// send button, "Passport" and "Close". Sending reads the board first (for the
// next number, which the club may still renumber) and then writes the entry;
// the line stays disabled after a message until the next 15-second tick. The
// messages are read when the window opens, after a message has been sent and
// at every tick; a reading never touches the line being typed.

#include "core/recordboard.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QTimer>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace talvern {

class StyledButton;
struct TSettings;

namespace chat {

inline constexpr QSize kPictureSize{700, 500};
inline constexpr int kSlots = 10;
inline constexpr int kSlotHeight = 50;
inline constexpr int kTickMs = 15000;
inline constexpr int kMessageMax = 80;
inline constexpr int kInfoMax = 40; // the club's bound on the information field

// The picture of a board reading: ten empty slots, then either "No Connect"
// (ok false) or the entries, entry n (reply order, newest first) in slot
// 11 - n.
QImage drawChat(const QList<TFynRecord>& entries, bool ok);

// The information field of a message sent now: the time in the long time
// format, "_", the date in the short date format, "_", the game's name. It
// keeps the time's ":" and a date's "/"; every other character outside the
// allowed set becomes "_" (a space of the time format among them).
QString informationField(const QDateTime& now, const QLocale& locale);

} // namespace chat

class TFormChat : public QDialog {
    Q_OBJECT
public:
    // settings belongs to the main window and outlives this window.
    TFormChat(TSettings& settings, QWidget* parent = nullptr);

    QImage picture() const { return picture_; }
    QLineEdit* line() const { return Edit1; }
    // The tick of Timer1 (tests call it instead of waiting 15 seconds).
    void Timer1Timer();
    // Board readings answered since the window was made.
    int readings() const { return readings_; }
    // The entries of the last reading that succeeded.
    const QList<TFynRecord>& shownEntries() const { return entries_; }

Q_SIGNALS:
    // A send has ended: ok when the message was written.
    void sendEnded(bool ok);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void layOut();
    void applyLanguage();
    void readMessages();
    void showMessages(bool ok, const QList<TFynRecord>& entries);
    void enableLineByLamps();
    void sendMessage();
    void writeMessage(const QString& text, qint64 number);
    void sendFailed();
    void Button2Click();
    QUrl boardPage() const;

    TSettings& settings_;
    QImage picture_;
    QList<TFynRecord> entries_;
    int readings_ = 0;
    bool sending_ = false;
    QTimer Timer1;

    QLabel* Image1 = nullptr; // "GChat048"
    QLabel* Heading = nullptr;
    QLabel* Image2 = nullptr; // the messages
    QLabel* Image3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    StyledButton* Button3 = nullptr; // send
    StyledButton* Button1 = nullptr; // "Close"
    StyledButton* Button2 = nullptr; // "Passport"
    QCheckBox* CheckBox1 = nullptr;  // kept hidden
    QCheckBox* CheckBox2 = nullptr;  // kept hidden
};

} // namespace talvern
