/*
 * Builds the fixed-size Setup dialog by placing controls at fixed coordinates in three columns,
 * and wires each control to a handler that writes straight into the shared TSettings record. It
 * also refreshes texts, fonts and colours from that record. The constructor creates the controls,
 * connects them, then applies language and theme. Each showEvent reapplies fonts and theme and
 * reloads every control from the settings with signals blocked, so opening is never taken for a
 * change. Theme, board, piece set, language and rain handlers also emit signals for the owner, and
 * changes restart the options animation.
 */
#include "formopt.h"

#include "core/ai/levels.h"

#include "core/artnames.h"
#include "core/boardgeometry.h"
#include "core/clubwords.h"
#include "ui/animatedpicture.h"
#include "ui/containers.h"
#include "ui/options/clubaddressdialog.h"
#include "ui/options/languageapply.h"
#include "ui/pictures.h"
#include "ui/styledbutton.h"
#include "ui/theme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>

namespace talvern {

namespace {

// The dialog's fixed size in pixels; every control is placed by absolute coordinates inside it, so
// moving one means checking its neighbours by hand.
constexpr int kWidth = 573;
constexpr int kHeight = 292;
// kTextPixels goes to uiFont as a pixel size for labels, lists, check boxes and the club button;
// kButtonPixels is used only for the OK button.
constexpr int kTextPixels = 14; // a 16-pixel character cell
constexpr int kButtonPixels = 20;
constexpr int kComboHeight = 26;
// Both piece previews are this size, and the two places are their top-left corners in dialog
// coordinates, which piecePreview also uses to line up the background gradient.
constexpr QSize kPieceSize(40, 40);
constexpr QPoint kImage2Place(225, 170);
constexpr QPoint kImage3Place(285, 170);
// Frame counts handed to loadAnimation for the language flag (RxGIFAn2) and the options picture
// (RxGIFAn1).
constexpr int kFlagFrames = 8;
constexpr int kOptionsFrames = 6;

// Creates a named, placed child of parent; Qt's parent ownership deletes it with the dialog, so
// the member pointers are never deleted by hand.
template <typename T> T* make(QWidget* parent, const char* name, QRect geometry) {
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

QLabel* makeLabel(QWidget* parent, const char* name, int x, int y) {
    return make<QLabel>(parent, name, QRect(x, y, 160, 18));
}

QComboBox* makeCombo(QWidget* parent, const char* name, int x, int y, int width) {
    auto* combo = make<QComboBox>(parent, name, QRect(x, y, width, kComboHeight));
    combo->setFocusPolicy(Qt::StrongFocus);
    return combo;
}

// Signals are blocked so rebuilding a list after a language switch does not run its change
// handler; otherwise clear() would report index -1 and addItems index 0, rewriting the setting.
void refill(QComboBox* combo, const QStringList& items, int selected) {
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(selected);
}

// Shrinks a check box's or radio button's font until its text fits beside the indicator.
void fitText(QAbstractButton* button) {
    // Room kept for the indicator, and the smallest size tried; text still too wide at 10 pixels
    // is left as it is. Example: a 160-pixel box leaves 136 pixels, so a 14-pixel caption
    // measuring 150 shrinks one pixel at a time until it measures 136 or less.
    constexpr int kIndicator = 24;
    constexpr int kSmallest = 10;
    QFont f = button->font();
    while (f.pixelSize() > kSmallest &&
           QFontMetrics(f).horizontalAdvance(button->text()) > button->width() - kIndicator)
        f.setPixelSize(f.pixelSize() - 1);
    button->setFont(f);
}

// Item i is the word numbered firstNumber + i, so the list order follows the word numbering
// exactly.
QStringList texts(int firstNumber, int count, int language) {
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(wordText(wordAt(firstNumber + i), language));
    return list;
}

} // namespace

// The program folder is tried before its parent, and the first candidate that is an existing file
// wins; a folder of that name does not count, because isFile is checked.
QString findVoiceContainer(const QString& programFolder) {
    const QDir folder(programFolder);
    for (const QString& candidate :
         {folder.filePath(QLatin1String(kVoiceContainerName)),
          folder.filePath(QStringLiteral("../") + QLatin1String(kVoiceContainerName))}) {
        if (QFileInfo(candidate).isFile())
            return QFileInfo(candidate).absoluteFilePath();
    }
    // Then wherever the program itself looks (an installed copy, for one).
    return findContainer(QLatin1String(kVoiceContainerName));
}

// Voice availability is computed once here, so a container added later is seen only by a newly
// built dialog. Controls must exist before connecting and before ApplyLanguage, which fills the
// lists through refill with signals blocked, so no handler runs during construction.
TFormOpt::TFormOpt(TSettings& settings, const QString& programFolder, QWidget* parent)
    : QDialog(parent), m_settings(settings),
      m_voiceAvailable(!findVoiceContainer(programFolder).isEmpty()) {
    setObjectName(QStringLiteral("FormOpt"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(kWidth, kHeight);
    createControls();
    connectControls();
    ApplyLanguage();
    ApplyTheme();
}

TFormOpt::~TFormOpt() = default;

void TFormOpt::createControls() {
    createLeftColumn();
    createMiddleColumn();
    createRightColumn();
}

// Left column, top to bottom.
void TFormOpt::createLeftColumn() {
    LabelFHod = makeLabel(this, "LabelFHod", 5, 5);
    ComboBoxFHod = makeCombo(this, "ComboBoxFHod", 5, 20, 121);
    LabelItMax = makeLabel(this, "LabelItMax", 5, 50);
    ComboBoxItMax = makeCombo(this, "ComboBoxItMax", 5, 65, 121);
    // One empty item per level, so nameLevels can set the texts by index: item place - 1 holds
    // place, from 1 up to kLevelCount.
    for (int place = 1; place <= ai::kLevelCount; ++place)
        ComboBoxItMax->addItem(QString());
    // The level list is shown, so the controls below it sit 27 pixels lower.
    // Wider than the 141 pixels of the layout, so the longer translations fit.
    CheckBoxDiagonal = make<QCheckBox>(this, "CheckBoxDiagonal", QRect(5, 93, 180, 22));
    LabelTema = makeLabel(this, "LabelTema", 5, 119);
    ComboBoxTema = makeCombo(this, "ComboBoxTema", 5, 134, 145);
    LabelSound = makeLabel(this, "LabelSound", 5, 162);
    CheckBoxSound = make<QCheckBox>(this, "CheckBoxSound", QRect(5, 177, 160, 22));
    LabelVoice = makeLabel(this, "LabelVoice", 5, 200);
    CheckBoxVoice = make<QCheckBox>(this, "CheckBoxVoice", QRect(5, 215, 160, 22));
    LabelRain = makeLabel(this, "LabelRain", 5, 238);
    CheckBoxRain = make<QCheckBox>(this, "CheckBoxRain", QRect(5, 253, 160, 22));
    LabelShowTime = makeLabel(this, "LabelShowTime", 5, 257);
    CheckBoxShowTime = make<QCheckBox>(this, "CheckBoxShowTime", QRect(5, 272, 160, 22));
    // The figure lists belong to another game kind and stay hidden.
    LabelFig2D = makeLabel(this, "LabelFig2D", 5, 50);
    ComboBoxFig2D = makeCombo(this, "ComboBoxFig2D", 5, 65, 145);
    LabelFig3D = makeLabel(this, "LabelFig3D", 5, 95);
    ComboBoxFig3D = makeCombo(this, "ComboBoxFig3D", 5, 110, 145);
    // Hidden but still filled by fillLists and given fonts by setFonts, so they follow the
    // language while unused.
    for (QWidget* hidden :
         {static_cast<QWidget*>(LabelFig2D), static_cast<QWidget*>(ComboBoxFig2D),
          static_cast<QWidget*>(LabelFig3D), static_cast<QWidget*>(ComboBoxFig3D)})
        hidden->hide();
}

// Middle column: the board list, the piece-set radio group, the two previews, then the club and OK
// buttons.
void TFormOpt::createMiddleColumn() {
    LabelBoard = makeLabel(this, "LabelBoard", 190, 5);
    ComboBoxBoard = makeCombo(this, "ComboBoxBoard", 190, 20, 171);
    ComboBoxBoard->setMaxVisibleItems(24);
    LabelCheck = makeLabel(this, "LabelCheck", 190, 50);
    RadioGroup1 = make<QGroupBox>(this, "RadioGroup1", QRect(190, 65, 171, 100));
    RadioGroup1->setAutoFillBackground(true);
    // Each radio button's id is its index 0 to 3, which is the PieceSet value written by
    // RadioGroup1Click and looked up on opening; m_pieceItems keeps the same buttons so single
    // ones can be enabled or disabled.
    m_pieceButtons = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto* item = new QRadioButton(RadioGroup1);
        item->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        item->setGeometry(6, 4 + i * 23, 163, 22);
        m_pieceButtons->addButton(item, i);
        m_pieceItems[static_cast<std::size_t>(i)] = item;
    }
    Image2 = make<QLabel>(this, "Image2", QRect(kImage2Place, kPieceSize));
    Image3 = make<QLabel>(this, "Image3", QRect(kImage3Place, kPieceSize));
    CButton1 = make<StyledButton>(this, "CButton1", QRect(190, 240, 171, 31));
    CButton1->setText(QStringLiteral("Ok"));
    ButtonClub = make<StyledButton>(this, "ButtonClub", QRect(190, 213, 171, 24));
    // Stays disabled until setDataFolder supplies a folder, because the club dialog needs the
    // folder of the settings file.
    ButtonClub->setEnabled(false);
}

void TFormOpt::setDataFolder(const QString& folder) {
    m_dataFolder = folder;
    // An empty folder disables the button again.
    ButtonClub->setEnabled(!folder.isEmpty());
}

// Right column: the language list, the flag animation below it and the options animation at the
// bottom.
void TFormOpt::createRightColumn() {
    LabelLang = makeLabel(this, "LabelLang", 415, 5);
    ComboBoxLang = makeCombo(this, "ComboBoxLang", 415, 20, 151);
    RxGIFAn2 = make<AnimatedPicture>(this, "RxGIFAn2", QRect(415, 50, 130, 130));
    RxGIFAn1 = make<AnimatedPicture>(this, "RxGIFAn1", QRect(440, 185, 100, 100));
    RxGIFAn1->setStopFrames({1, 3});
}

// currentIndexChanged also fires for setCurrentIndex from code, which is why refill and
// initialiseOnOpening block signals while they set values.
void TFormOpt::connectControls() {
    connect(ComboBoxFHod, &QComboBox::currentIndexChanged, this, &TFormOpt::ComboBoxFHodChange);
    connect(ComboBoxTema, &QComboBox::currentIndexChanged, this, &TFormOpt::ComboBoxTemaChange);
    connect(ComboBoxItMax, &QComboBox::currentIndexChanged, this, &TFormOpt::ComboBoxItMaxChange);
    connect(ComboBoxBoard, &QComboBox::currentIndexChanged, this, &TFormOpt::ComboBoxBoardChange);
    connect(ComboBoxLang, &QComboBox::currentIndexChanged, this, &TFormOpt::ComboBoxLangChange);
    // idToggled fires for the button switched off as well as the one switched on; only the checked
    // one is passed on, so each piece-set change runs RadioGroup1Click once.
    connect(m_pieceButtons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            RadioGroup1Click(id);
    });
    // OK only closes; every setting was already written when its control changed.
    connect(CButton1, &StyledButton::activated, this, &QDialog::accept);
    connect(ButtonClub, &StyledButton::activated, this, &TFormOpt::ButtonClubClick);
    connectCheckBoxes();
}

void TFormOpt::connectCheckBoxes() {
    // A pointer to member lets one lambda serve four boxes, each writing its own bool field. Rain
    // is connected separately because its handler also emits rainChanged.
    const auto bind = [this](QCheckBox* box, bool TSettings::*field) {
        connect(box, &QCheckBox::toggled, this, [this, field](bool checked) {
            m_settings.*field = checked;
            changed();
        });
    };
    bind(CheckBoxDiagonal, &TSettings::Diagonal);
    bind(CheckBoxSound, &TSettings::Sound);
    bind(CheckBoxVoice, &TSettings::Voice);
    bind(CheckBoxShowTime, &TSettings::ShowTime);
    connect(CheckBoxRain, &QCheckBox::toggled, this, &TFormOpt::CheckBoxRainClick);
}

// Gives every label, list, check box, group box and radio button the current language's font,
// including hidden ones, then sizes the two buttons and shrinks the captions. fitText measures the
// current text, so this must run after the captions are set.
void TFormOpt::setFonts() {
    const int language = m_settings.Language;
    const QFont text = uiFont(language, kTextPixels);
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QCheckBox*>(w) || qobject_cast<QGroupBox*>(w) ||
            qobject_cast<QRadioButton*>(w))
            w->setFont(text);
    }
    // The club caption is set here rather than in ApplyLanguage, so showEvent refreshes it too.
    CButton1->setFont(uiFont(language, kButtonPixels));
    ButtonClub->setFont(uiFont(language, kTextPixels));
    ButtonClub->setText(wordText(w::ClubAddressButton, language));
    // fitText starts from the font just set, so a caption that shrank for one language grows back
    // after a switch.
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        if (button != CButton1 && button != ButtonClub)
            fitText(button);
}

// Rebuilds every list in the current language and reselects the value in m_settings. A FirstCourse
// of 1 selects item 1, and any other value selects item 0. The board list holds kMaxBoard + 1
// entries and the language list 4, indexed like their settings.
void TFormOpt::fillLists() {
    const int language = m_settings.Language;
    refill(ComboBoxFHod, {wordText(w::You, language), wordText(w::TheContender, language)},
           m_settings.FirstCourse == 1 ? 1 : 0);
    refill(ComboBoxTema,
           {wordText(w::ThemeDarkBlueGreen, language), wordText(w::ThemeRedYellow, language)},
           m_settings.Theme);
    refill(ComboBoxBoard, texts(w::Board2DGreenMarble.number, kMaxBoard + 1, language),
           m_settings.Board);
    refill(ComboBoxLang, texts(w::LanguageEnglish.number, 4, language), m_settings.Language);
    refill(ComboBoxFig2D, texts(w::FigureSet2DClassic.number, 12, language), 0);
    refill(ComboBoxFig3D, texts(w::FigureSet3DClassic.number, 12, language), 0);
    fillPieceItems();
}

// The two dark-blue-and-red sets share one word and are told apart by the suffixes 1 and 2; radio
// button i stands for piece set i.
void TFormOpt::fillPieceItems() {
    const int language = m_settings.Language;
    const QString blueRed = wordText(w::DarkBlueAndRed, language);
    const QStringList items = {wordText(w::WhiteAndRed, language), blueRed + QStringLiteral(" 1"),
                               wordText(w::YellowAndViolet, language),
                               blueRed + QStringLiteral(" 2")};
    for (int i = 0; i < 4; ++i) {
        QRadioButton* item = m_pieceItems[static_cast<std::size_t>(i)];
        item->setText(items[i]);
        item->setCursor(Qt::PointingHandCursor);
    }
}

// Index -1 comes from an empty list and is ignored. The index is place minus one, so index 2
// stores the setting for place 3.
void TFormOpt::ComboBoxItMaxChange(int index) {
    if (index < 0)
        return;
    m_settings.Level = ai::settingFromLevel(index + 1);
    changed();
}

// The names of the computer's levels, from the beginner to the strongest.
void TFormOpt::nameLevels() {
    // setItemText keeps the current selection and emits no index change, so renaming does not
    // rewrite Level.
    for (int place = 1; place <= ai::kLevelCount; ++place)
        ComboBoxItMax->setItemText(place - 1,
                                   wordText(*ai::levelEntry(place).name, m_settings.Language));
    ComboBoxItMax->setToolTip(wordText(w::ExceptForTournamentWithComputer, m_settings.Language));
}

// Sets every caption and hint in m_settings.Language, then rebuilds the lists and fonts last,
// because fitText measures the new texts.
void TFormOpt::ApplyLanguage() {
    const int language = m_settings.Language;
    const auto say = [language](const Word& word) { return wordText(word, language); };
    setWindowTitle(say(w::Setup));
    LabelFHod->setText(say(w::TheFirstCourse));
    LabelFHod->setToolTip(say(w::AtSingleGameWithComputer));
    ComboBoxFHod->setToolTip(say(w::AtSingleGameWithComputer));
    LabelItMax->setText(say(w::LevelOfComplexity));
    LabelItMax->setToolTip(say(w::ExceptForTournamentWithComputer));
    nameLevels();
    CheckBoxDiagonal->setText(say(w::ToGoOnDiagonals));
    CheckBoxDiagonal->setToolTip(say(w::ExceptForTournamentWithComputer));
    LabelTema->setText(say(w::ThemeLabel));
    LabelSound->setText(say(w::SoundLabel));
    LabelVoice->setText(say(w::VoiceLabel));
    LabelRain->setText(say(w::RainLabel));
    LabelShowTime->setText(say(w::ToShowTime));
    for (QCheckBox* box : {CheckBoxSound, CheckBoxVoice, CheckBoxRain, CheckBoxShowTime})
        box->setText(say(w::ToEnabled));
    LabelBoard->setText(say(w::BoardLabel));
    LabelCheck->setText(say(w::CheckersLabel));
    LabelLang->setText(say(w::LanguageLabel));
    LabelFig2D->setText(say(w::Figures2DLabel));
    LabelFig3D->setText(say(w::Figures3DLabel));
    fillLists();
    setFonts();
}

// Recolours the label texts, the list and radio-group fields and the dialog background; the
// gradient itself is drawn in paintEvent, so update() is needed to show it. The hidden figure
// labels are not recoloured.
void TFormOpt::ApplyTheme() {
    const TThemeColours& c = themeColours(m_settings.Theme);
    for (QLabel* label : {LabelFHod, LabelItMax, LabelTema, LabelSound, LabelVoice, LabelRain,
                          LabelShowTime, LabelBoard, LabelCheck, LabelLang}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, QColor(c.TextColour));
        label->setPalette(p);
    }
    for (QWidget* field :
         {static_cast<QWidget*>(ComboBoxFHod), static_cast<QWidget*>(ComboBoxItMax),
          static_cast<QWidget*>(ComboBoxTema), static_cast<QWidget*>(ComboBoxBoard),
          static_cast<QWidget*>(ComboBoxLang), static_cast<QWidget*>(RadioGroup1)}) {
        QPalette p = field->palette();
        for (QPalette::ColorRole role : {QPalette::Button, QPalette::Base, QPalette::Window})
            p.setColor(role, QColor(c.FieldColour));
        field->setPalette(p);
    }
    CButton1->setColours(c);
    ButtonClub->setColours(c);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(c.DialogBottomColour));
    setPalette(p);
    update();
}

// Each opening refreshes fonts and colours, then reloads the controls, so settings changed
// elsewhere while the dialog was closed show up.
void TFormOpt::showEvent(QShowEvent* event) {
    setFonts();
    ApplyTheme();
    initialiseOnOpening();
    QDialog::showEvent(event);
}

// Clears the since-opening flags, then sets each control from m_settings with signals blocked, so
// no handler writes back or emits. Without the voice container, Voice is forced off before its box
// is set.
void TFormOpt::initialiseOnOpening() {
    m_boardChanged = m_pieceSetChanged = false;
    // The button group is not a widget, so findChildren misses it and it is blocked on its own.
    for (QWidget* w : findChildren<QWidget*>())
        w->blockSignals(true);
    m_pieceButtons->blockSignals(true);
    ComboBoxFHod->setCurrentIndex(m_settings.FirstCourse == 1 ? 1 : 0);
    ComboBoxTema->setCurrentIndex(m_settings.Theme);
    ComboBoxBoard->setCurrentIndex(m_settings.Board);
    ComboBoxLang->setCurrentIndex(m_settings.Language);
    if (!m_voiceAvailable)
        m_settings.Voice = false;
    CheckBoxDiagonal->setChecked(m_settings.Diagonal);
    CheckBoxSound->setChecked(m_settings.Sound);
    CheckBoxVoice->setChecked(m_settings.Voice);
    CheckBoxRain->setChecked(m_settings.Rain);
    CheckBoxShowTime->setChecked(m_settings.ShowTime);
    // A PieceSet outside 0 to 3 finds no button and leaves the previous choice checked.
    if (QAbstractButton* item = m_pieceButtons->button(m_settings.PieceSet))
        item->setChecked(true);
    for (QWidget* w : findChildren<QWidget*>())
        w->blockSignals(false);
    m_pieceButtons->blockSignals(false);

    // Perspective boards disable piece sets 0 and 3, the same rule ComboBoxBoardChange applies.
    const bool perspective = isPerspectiveBoard(m_settings.Board);
    m_pieceItems[0]->setEnabled(!perspective);
    m_pieceItems[3]->setEnabled(!perspective);
    drawPiecePreviews();
    // The level list holds the ladder (see core/ai/levels.h); a level from the
    // file outside it shows its nearest place without rewriting the setting.
    // This game has no clock.
    ComboBoxItMax->blockSignals(true);
    // Selects the place returned for the stored Level, minus one; blocked so the handler does not
    // store the mapped place back.
    ComboBoxItMax->setCurrentIndex(ai::levelFromSetting(m_settings.Level) - 1);
    ComboBoxItMax->blockSignals(false);
    LabelShowTime->hide();
    CheckBoxShowTime->hide();
    CheckBoxVoice->setEnabled(m_voiceAvailable);
    // While a game runs, the first mover, the theme and diagonal moves cannot be changed.
    for (QWidget* locked :
         {static_cast<QWidget*>(ComboBoxFHod), static_cast<QWidget*>(ComboBoxTema),
          static_cast<QWidget*>(CheckBoxDiagonal)})
        locked->setEnabled(!m_gameRunning);
    // The options picture is reloaded and parked on frame 3 until changed() plays it; the flag of
    // the current language plays from the start.
    RxGIFAn1->setAnimation(
        loadAnimation(QStringLiteral("GOptionsSm"), RxGIFAn1->size(), kOptionsFrames));
    RxGIFAn1->setFrame(3);
    RxGIFAn1->stop();
    RxGIFAn2->setAnimation(
        loadAnimation(languageFlagName(m_settings.Language), RxGIFAn2->size(), kFlagFrames));
    RxGIFAn2->play();
}

// The whole background is a vertical gradient from the theme's top colour to its bottom colour.
void TFormOpt::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const TThemeColours& c = themeColours(m_settings.Theme);
    FillGradient(c.DialogTopColour, c.DialogBottomColour, 0, height(), p, width());
}

// Paints the slice of the dialog gradient that lies behind place, so the preview's background
// matches its surroundings. Example: at y 170 in the 292-pixel dialog, the gradient runs from -170
// to 122 in image coordinates. The piece, scaled with kept proportions when it is not 40 by 40, is
// drawn over it at the top-left corner.
QImage TFormOpt::piecePreview(const QString& name, const QPoint& place) const {
    const TThemeColours& c = themeColours(m_settings.Theme);
    QImage image(kPieceSize, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    FillGradient(c.DialogTopColour, c.DialogBottomColour, -place.y(), height() - place.y(), p,
                 image.width());
    QImage piece = loadPicture(name, kPieceSize);
    if (piece.size() != kPieceSize)
        piece = piece.scaled(kPieceSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawImage(0, 0, piece);
    return image;
}

// White goes to Image2 and red to Image3; both previews depend on the theme and the piece set, so
// each of those changes calls this.
void TFormOpt::drawPiecePreviews() {
    const PieceNames names = pieceNames(m_settings.PieceSet);
    Image2->setPixmap(QPixmap::fromImage(piecePreview(names.white, kImage2Place)));
    Image3->setPixmap(QPixmap::fromImage(piecePreview(names.red, kImage3Place)));
}

// Plays the options animation as the only sign that something changed.
void TFormOpt::changed() {
    RxGIFAn1->play();
}

// Index 1 stores 1 and index 0 stores 2; on display, any value other than 1 maps back to index 0.
void TFormOpt::ComboBoxFHodChange(int index) {
    m_settings.FirstCourse = index == 1 ? 1 : 2;
    changed();
}

// Play is requested only while the menu screen is shown, and unchecking always asks to stop.
void TFormOpt::CheckBoxRainClick(bool checked) {
    m_settings.Rain = checked;
    Q_EMIT rainChanged(checked && m_menuScreenShown);
    changed();
}

// Index -1 from an empty list is ignored. The dialog is recoloured before the owner is told, and
// the previews are redrawn because their backgrounds use the theme colours.
void TFormOpt::ComboBoxTemaChange(int index) {
    if (index < 0)
        return;
    m_settings.Theme = index;
    ApplyTheme();
    Q_EMIT themeChanged(index);
    drawPiecePreviews();
    changed();
}

// Index -1 from an empty list is ignored.
void TFormOpt::ComboBoxBoardChange(int index) {
    if (index < 0)
        return;
    const bool wasPerspective = isPerspectiveBoard(m_settings.Board);
    m_settings.Board = index;
    m_boardChanged = true;
    Q_EMIT boardChanged(index);
    const bool perspective = isPerspectiveBoard(index);
    // Moving from a flat board to a perspective one replaces set 0 or 3 with set 1. Checking the
    // button fires the group's toggle, so RadioGroup1Click runs here, writing PieceSet and
    // emitting pieceSetChanged after boardChanged has gone out.
    if (!wasPerspective && perspective && (m_settings.PieceSet == 0 || m_settings.PieceSet == 3))
        m_pieceItems[1]->setChecked(true); // the group's toggle handler takes set 1
    m_pieceItems[0]->setEnabled(!perspective);
    m_pieceItems[3]->setEnabled(!perspective);
    changed();
}

// index is the button id, 0 to 3.
void TFormOpt::RadioGroup1Click(int index) {
    m_settings.PieceSet = index;
    m_pieceSetChanged = true;
    Q_EMIT pieceSetChanged(index);
    drawPiecePreviews();
    changed();
}

// Index -1 is ignored. ApplyLanguage refills this list with signals blocked, so the handler does
// not run again, and languageChanged goes out only once the dialog's own texts are new.
void TFormOpt::ComboBoxLangChange(int index) {
    if (index < 0)
        return;
    m_settings.Language = index;
    RxGIFAn2->setAnimation(loadAnimation(languageFlagName(index), RxGIFAn2->size(), kFlagFrames));
    ApplyLanguage();
    Q_EMIT languageChanged(index);
    RxGIFAn2->play();
    RxGIFAn1->play();
}

// Clears both animations however the dialog closes, whether by OK or by the window's close button.
void TFormOpt::done(int result) {
    RxGIFAn1->clear();
    RxGIFAn2->clear();
    QDialog::done(result);
}

// The club's address, for the next starts; the dialog keeps it.
void TFormOpt::ButtonClubClick() {
    // Modal, with the language and theme current at the click; its result is not read here, so any
    // saving is left to that dialog.
    ClubAddressDialog dialog(m_dataFolder, m_settings.Language, m_settings.Theme, this);
    dialog.exec();
}

} // namespace talvern
