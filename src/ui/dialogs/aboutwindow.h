#pragma once
// The About window: the caption picture, the logo, a fading text with the
// version and release date, and a panel with a banner and the official site.

#include <QDialog>

#include <functional>

class QFrame;
class QLabel;

namespace talvern {

class AnimatedPicture;
class StyledButton;
class TFadingText;

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);

    void setTheme(int theme) { theme_ = theme; }
    void setLanguage(int language) { language_ = language; }
    // The Sound setting: whether opening the window plays its sound.
    void setSoundEnabled(bool on) { sound_ = on; }
    // The two official site addresses; each opening shows one of them, chosen
    // at random with equal chance (an empty one is never chosen).
    void setSiteAddresses(const QString& first, const QString& second);
    // What plays an effect sound by name; the sound channel by default.
    void setEffectPlayer(std::function<void(const QString&)> player) {
        player_ = std::move(player);
    }

    // Sets the window up for its theme and language and marks the next paint
    // as the first after an opening (showAbout does both).
    void prepare();
    // Sets everything and shows the window modally.
    void showAbout(int theme, int language, bool sound);

    QString siteAddress() const { return site_; }
    TFadingText* fadingText() const { return fading_; }

    // The caption picture recoloured for a theme: theme 0 takes blue from
    // green, theme 1 exchanges red and green.
    static QImage recolourForTheme(const QImage& picture, int theme);

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onFirstPaint();
    void showSite();
    void stopAll();

    int theme_ = 0;
    int language_ = 0;
    bool sound_ = true;
    bool firstPaint_ = false;
    QString sites_[2];
    QString site_;
    std::function<void(const QString&)> player_;
    QLabel* caption_;
    QLabel* icon_;
    AnimatedPicture* logo_;
    TFadingText* fading_;
    QFrame* panel_;
    AnimatedPicture* banner_;
    QLabel* siteTitle_;
    QLabel* siteLink_;
    StyledButton* ok_;
};

} // namespace talvern
