#pragma once
// The options dialog "Setup": every control writes its setting the moment it
// changes; there is no cancel. Theme and language changes reach the main window
// at once through signals; board and piece changes are loaded at once (signals)
// and the main window applies them to a running game when the dialog closes.

#include "records/settings.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace talvern {

class AnimatedPicture;
class StyledButton;

inline constexpr char kVoiceContainerName[] = "FynBSpeech2.rcc";

// The voice container in programFolder or one folder up; empty when neither has it.
QString findVoiceContainer(const QString& programFolder);

class TFormOpt : public QDialog {
    Q_OBJECT
public:
    // settings is the program's one settings record; it must outlive the dialog.
    // programFolder is where the voice container is looked for.
    TFormOpt(TSettings& settings, const QString& programFolder, QWidget* parent = nullptr);
    ~TFormOpt() override;

    // Before opening: a game is running (first move, theme and diagonal moves
    // are then locked), and whether the menu screen is shown (for the rain).
    void setGameRunning(bool running) { m_gameRunning = running; }
    void setMenuScreenShown(bool shown) { m_menuScreenShown = shown; }
    // The program folder that holds the settings file (and the chosen club).
    // Until it is known, "Club..." stays disabled.
    void setDataFolder(const QString& folder);

    // The dialog's part of the language switch and of the theme switch.
    void ApplyLanguage();
    void ApplyTheme();

    bool voiceAvailable() const { return m_voiceAvailable; }
    // Whether the board or the piece set was changed since the dialog was last opened.
    bool boardChangedSinceOpening() const { return m_boardChanged; }
    bool pieceSetChangedSinceOpening() const { return m_pieceSetChanged; }

Q_SIGNALS:
    void themeChanged(int theme);
    void languageChanged(int language);
    void boardChanged(int board);
    void pieceSetChanged(int pieceSet);
    // true: the rain should play now; false: it should stop.
    void rainChanged(bool play);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

public:
    void done(int result) override;

private:
    void createControls();
    void createLeftColumn();
    void createMiddleColumn();
    void createRightColumn();
    void connectControls();
    void connectCheckBoxes();
    void initialiseOnOpening();
    void setFonts();
    void fillLists();
    void fillPieceItems();
    void nameLevels();
    void drawPiecePreviews();
    QImage piecePreview(const QString& name, const QPoint& place) const;
    void changed();

    void ComboBoxFHodChange(int index);
    void ComboBoxTemaChange(int index);
    void ComboBoxItMaxChange(int index);
    void ComboBoxBoardChange(int index);
    void RadioGroup1Click(int index);
    void ComboBoxLangChange(int index);
    void CheckBoxRainClick(bool checked);
    void ButtonClubClick();

    TSettings& m_settings;
    QString m_dataFolder;
    bool m_voiceAvailable = false;
    bool m_gameRunning = false;
    bool m_menuScreenShown = true;
    bool m_boardChanged = false;
    bool m_pieceSetChanged = false;

    QLabel* LabelFHod = nullptr;
    QComboBox* ComboBoxFHod = nullptr;
    QLabel* LabelItMax = nullptr;
    QComboBox* ComboBoxItMax = nullptr;
    QCheckBox* CheckBoxDiagonal = nullptr;
    QLabel* LabelTema = nullptr;
    QComboBox* ComboBoxTema = nullptr;
    QLabel* LabelSound = nullptr;
    QCheckBox* CheckBoxSound = nullptr;
    QLabel* LabelVoice = nullptr;
    QCheckBox* CheckBoxVoice = nullptr;
    QLabel* LabelRain = nullptr;
    QCheckBox* CheckBoxRain = nullptr;
    QLabel* LabelShowTime = nullptr;
    QCheckBox* CheckBoxShowTime = nullptr;
    QLabel* LabelBoard = nullptr;
    QComboBox* ComboBoxBoard = nullptr;
    QLabel* LabelCheck = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* m_pieceButtons = nullptr;
    std::array<QRadioButton*, 4> m_pieceItems{};
    QLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* LabelLang = nullptr;
    QComboBox* ComboBoxLang = nullptr;
    AnimatedPicture* RxGIFAn2 = nullptr;
    AnimatedPicture* RxGIFAn1 = nullptr;
    StyledButton* CButton1 = nullptr;
    StyledButton* ButtonClub = nullptr;
    QLabel* LabelFig2D = nullptr;
    QComboBox* ComboBoxFig2D = nullptr;
    QLabel* LabelFig3D = nullptr;
    QComboBox* ComboBoxFig3D = nullptr;
};

} // namespace talvern
