#pragma once
// The World Top Ten write window: the player's card (guest identity, the
// score of a completed cycle and, once sent, the place) and "Send", which
// writes the score on this program's board under the guest identity. One
// score can be sent once from a window.

#include "club/world/worldparts.h"
#include "records/settings.h"

#include <QDialog>
#include <QImage>
#include <QUrl>

class QLabel;

namespace talvern {

class StyledButton;

class TFormServerWrite : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize CardSize{315, 400};

    TFormServerWrite(TSettings& settings, const QUrl& page, int score, QWidget* parent = nullptr);

    int score() const { return score_; }
    int place() const { return place_; }
    bool sent() const { return sent_; }
    bool sending() const { return sending_; }
    const QImage& card() const { return card_.image(); }
    const DrawnPicture& cardPicture() const { return card_; }

    // "Send" when enabled: writes the entry; the answer comes later.
    void send();
    // "Passport": opens the passport, then draws the card again.
    void openPassport();

Q_SIGNALS:
    // A send has been answered (ok: the place came back).
    void sendFinished(bool ok);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void createControls();
    void applyLanguage(int language);
    void drawCard();
    void sendAnswered(bool ok, qint64 place);

    TSettings& settings_;
    QUrl page_;
    int score_ = 0;
    int place_ = -1;
    bool sent_ = false;
    bool firstShow_ = true;
    bool sending_ = false;
    DrawnPicture card_;

    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    StyledButton* Button1 = nullptr; // Send
    StyledButton* Button2 = nullptr; // Passport
    StyledButton* Button3 = nullptr; // Close
};

} // namespace talvern
