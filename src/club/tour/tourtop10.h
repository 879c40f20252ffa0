#pragma once
// The tournament top ten: up to ten accounts drawn on the scroll picture
// with their place, flag, sex icon, nick, city and rating, and the number of
// players below. A small picture button in the top right corner hides itself
// when clicked and comes back ten seconds later.

#include "core/touraccount.h"

#include <QDialog>
#include <QImage>

class QTimer;

namespace talvern {

class PictureButton;
class StyledButton;
class TourClient;

class TFormTourTop10 : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize kPictureSize{630, 500};
    static constexpr int kAdvertHiddenMs = 10000;

    TFormTourTop10(TourClient& tour, int language, int theme, QWidget* parent = nullptr);

    // Draws the list (done when the window opens; tests call it directly).
    void drawList(bool ok, const QList<tour::TFynTour>& top, qint64 players);
    const QImage& picture() const { return picture_; }
    int linesDrawn() const { return linesDrawn_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void read();

    TourClient& tour_;
    int language_;
    int theme_;
    QImage picture_;
    int linesDrawn_ = 0;
    PictureButton* advert_;
    QTimer* advertTimer_;
    StyledButton* ok_;
};

} // namespace talvern
