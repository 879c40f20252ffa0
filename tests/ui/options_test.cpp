/*
 * Drives the options dialog TFormOpt through its widgets, found by object name, and checks three
 * things: each change is written into the fixture's TSettings at once, the dialog's signals fire
 * with the right values, and the language functions retitle a fake main window. Each test fills
 * the settings and opens the dialog on a temporary program folder, sometimes with an empty voice
 * container file in it. The default locale is C during every test. The club test also follows a
 * chosen address through the start-up functions selectClub and useChosenClub.
 */
#include "core/clubwords.h"
#include "records/clubaddress.h"
#include "support/widgets.h"
#include "ui/animatedpicture.h"
#include "ui/options/clubaddressdialog.h"
#include "ui/options/formopt.h"
#include "ui/options/languageapply.h"
#include "ui/styledbutton.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace talvern;

namespace {

// A main window with the menu object names of the game's window.
class FakeMainWindow : public QMainWindow {
public:
    // Every item text starts as "?", which matches no expected text, so a later check passes only
    // when that item was rewritten.
    FakeMainWindow() {
        QMenu* game = menuBar()->addMenu(QStringLiteral("Игра"));
        game->setObjectName(QStringLiteral("MGame"));
        for (const char* name : {"MGamePC1", "MGamePCT", "MGameNet1", "MGameNetT", "MWon", "MNih",
                                 "MSave", "MLoad", "MSaveH", "MOptions", "MExitM", "MExit"})
            game->addAction(QStringLiteral("?"))->setObjectName(QLatin1String(name));
        QMenu* club = menuBar()->addMenu(QStringLiteral("?"));
        club->setObjectName(QStringLiteral("MClub"));
        for (const char* name : {"MChamp", "MNet", "MScore"})
            club->addAction(QStringLiteral("?"))->setObjectName(QLatin1String(name));
        QMenu* help = menuBar()->addMenu(QStringLiteral("?"));
        help->setObjectName(QStringLiteral("MHelp"));
        for (const char* name : {"MAbout", "MPapa"})
            help->addAction(QStringLiteral("?"))->setObjectName(QLatin1String(name));
        // The central widget holds a button with the same object name as the dialog's OK button,
        // CButton1, so the German test can tell the two apart.
        auto* central = new QWidget(this);
        setCentralWidget(central);
        auto* score = new QPushButton(central);
        score->setObjectName(QStringLiteral("CButton1"));
        auto* rose = new QLabel(central);
        rose->setObjectName(QStringLiteral("RxGIFAnRose"));
    }
    QString menuTitle(const char* name) const {
        return findChild<QMenu*>(QLatin1String(name))->title();
    }
    QString actionText(const char* name) const {
        return findChild<QAction*>(QLatin1String(name))->text();
    }
};

// A missing widget is recorded as a non-fatal failure naming it, and null is returned so the test
// goes on.
template <typename T> T* child(QWidget* parent, const char* name) {
    T* w = parent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The tests treat i as the PieceSet value, e.g. PieceSet 1 checks item 1.
QRadioButton* pieceItem(QWidget* dialog, int i) {
    return dialog->findChild<QRadioButton*>(QStringLiteral("RadioGroup1Item%1").arg(i));
}

class OptionsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    // An empty file under the container name is enough for the dialog to count the voice as
    // present, as the voice test shows.
    void placeVoiceContainer(const QString& where) {
        QFile f(QDir(where).filePath(kVoiceContainerName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Opens a dialog for the settings in the temporary folder (no voice container).
    std::unique_ptr<TFormOpt> open(QWidget* parent = nullptr) {
        // Waiting until exposed makes visibility and enabled checks see a window on screen; EXPECT
        // rather than ASSERT still lets the dialog be returned.
        auto dialog = std::make_unique<TFormOpt>(settings, folder.path(), parent);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    QTemporaryDir folder;
    // The dialog writes into this object, and tests read it right after each widget change.
    TSettings settings;
};

TEST_F(OptionsDialog, LanguageSwitchRenamesMainMenuAndDialogAtOnceKeepingSelections) {
    FakeMainWindow main;
    settings.Board = 5;
    settings.FirstCourse = 1;
    settings.Language = 1;
    // Language 1 comes first, so the switch to German is a real change; false picks the draw
    // item's wording for a game that is not networked.
    applyMainWindowLanguage(&main, settings.Language, false);
    EXPECT_EQ(main.menuTitle("MGame"), "Игра");
    auto dialog = open(&main);
    // The main window is retitled through this connection, so it must be in place before the combo
    // box changes.
    QObject::connect(dialog.get(), &TFormOpt::languageChanged, &main,
                     [&main](int language) { applyMainWindowLanguage(&main, language, false); });
    QSignalSpy spy(dialog.get(), &TFormOpt::languageChanged);

    // A programmatic index change still emits the combo box's change signal, so the settings and
    // languageChanged are updated before this call returns.
    child<QComboBox>(dialog.get(), "ComboBoxLang")->setCurrentIndex(German);

    EXPECT_EQ(settings.Language, German);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(main.menuTitle("MGame"), "Spiel");
    EXPECT_EQ(main.actionText("MOptions"), "Setup");
    EXPECT_EQ(main.actionText("MExit"), "Exit");
    EXPECT_EQ(main.actionText("MNih"), "Einverständnis über Unentschiedenheit");
    EXPECT_EQ(main.actionText("MPapa"), "Widmung");
    EXPECT_EQ(main.windowTitle(), "Talvern");
    EXPECT_EQ(main.findChild<QLabel*>("RxGIFAnRose")->toolTip(), "Verlauf der Netzwerkspiele");
    // the game button of the main window changes, the dialog's own "Ok" does not
    EXPECT_EQ(main.centralWidget()->findChild<QPushButton*>("CButton1")->text(), "Endstand");
    EXPECT_EQ(child<QAbstractButton>(dialog.get(), "CButton1")->text(), "Ok");

    EXPECT_EQ(dialog->windowTitle(), "Setup");
    EXPECT_EQ(child<QLabel>(dialog.get(), "LabelLang")->text(), "Sprache:");
    EXPECT_EQ(child<QComboBox>(dialog.get(), "ComboBoxLang")->itemText(0), "Englische");
    EXPECT_EQ(child<QComboBox>(dialog.get(), "ComboBoxLang")->currentIndex(), German);
    // The language switch leaves the board at index 5 and only renames its entry.
    EXPECT_EQ(child<QComboBox>(dialog.get(), "ComboBoxBoard")->currentIndex(), 5);
    EXPECT_EQ(child<QComboBox>(dialog.get(), "ComboBoxBoard")->currentText(), "2D Mahagoni");
    EXPECT_EQ(child<QComboBox>(dialog.get(), "ComboBoxFHod")->currentText(), "Der Gegner");
    EXPECT_EQ(pieceItem(dialog.get(), 3)->text(), "Blau und Rot 2");
    EXPECT_EQ(settings.Board, 5);
    EXPECT_EQ(settings.FirstCourse, 1);
}

TEST_F(OptionsDialog, NetworkGameOffersTheDraw) {
    FakeMainWindow main;
    // The third argument picks the draw item's wording: true gives the offering text, false the
    // accepting one.
    applyMainMenuLanguage(&main, English, true);
    EXPECT_EQ(main.actionText("MNih"), "To offer a drawn game");
    applyMainMenuLanguage(&main, French, false);
    EXPECT_EQ(main.actionText("MNih"), "Accepter pour la partie nulle");
    EXPECT_EQ(main.menuTitle("MHelp"), "Aide");
}

// The level list names the computer's levels in the dialog's language; the
// file keeps the place as before (02 the beginner) and a value beyond the
// ladder shows its strongest level.
TEST_F(OptionsDialog, LevelListNamesTheLadder) {
    // Level 8 selects the last entry, index 3, without writing; picking an entry then stores index
    // plus 2: index 1 gives 3, index 0 gives 2.
    settings.Level = 8;
    auto dialog = open();
    auto* level = child<QComboBox>(dialog.get(), "ComboBoxItMax");
    EXPECT_FALSE(level->isHidden());
    ASSERT_EQ(level->count(), 4);
    const QStringList english = {"Beginner", "Amateur", "Expert", "Master"};
    for (int i = 0; i < level->count(); ++i)
        EXPECT_EQ(level->itemText(i), english[i]);
    EXPECT_EQ(level->currentIndex(), 3);
    EXPECT_EQ(settings.Level, 8); // shown, not rewritten
    level->setCurrentIndex(1);
    EXPECT_EQ(settings.Level, 3);
    level->setCurrentIndex(0);
    EXPECT_EQ(settings.Level, 2);
    dialog->close();

    // The second dialog starts from Level 2 left by the first, so index 0 is selected.
    settings.Language = German;
    auto german = open();
    auto* germanLevel = child<QComboBox>(german.get(), "ComboBoxItMax");
    EXPECT_EQ(germanLevel->currentIndex(), 0);
    EXPECT_EQ(germanLevel->itemText(0), "Anfänger");
    EXPECT_EQ(germanLevel->itemText(3), "Meister");
}

TEST_F(OptionsDialog, RussianShowsLanguageNamesInRussianWithACyrillicFont) {
    settings.Language = Russian;
    auto dialog = open();
    auto* languages = child<QComboBox>(dialog.get(), "ComboBoxLang");
    const QStringList expected = {"Английский", "Русский", "Немецкий", "Французский"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(languages->itemText(i), expected[i]);
    // QFontInfo reports the family actually matched, not the one requested, so this checks a font
    // that can draw the Cyrillic texts.
    const QString family = QFontInfo(child<QLabel>(dialog.get(), "LabelLang")->font()).family();
    EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Cyrillic))
        << family.toStdString();
    EXPECT_EQ(pieceItem(dialog.get(), 1)->text(), "Синие и красные 1");
}

TEST_F(OptionsDialog, EveryChangeReachesTheSettingsAtOnce) {
    // With the container present the voice box is enabled, and all four flags start true, so
    // unchecking each one is a real change.
    placeVoiceContainer(folder.path());
    settings.Sound = settings.Voice = settings.Diagonal = settings.ShowTime = true;
    auto dialog = open();
    QSignalSpy theme(dialog.get(), &TFormOpt::themeChanged);
    QSignalSpy rain(dialog.get(), &TFormOpt::rainChanged);

    child<QComboBox>(dialog.get(), "ComboBoxFHod")->setCurrentIndex(1);
    EXPECT_EQ(settings.FirstCourse, 1);
    // Index 0 stores 2, so FirstCourse is not the combo index.
    child<QComboBox>(dialog.get(), "ComboBoxFHod")->setCurrentIndex(0);
    EXPECT_EQ(settings.FirstCourse, 2);
    child<QCheckBox>(dialog.get(), "CheckBoxDiagonal")->setChecked(false);
    EXPECT_FALSE(settings.Diagonal);
    child<QCheckBox>(dialog.get(), "CheckBoxSound")->setChecked(false);
    EXPECT_FALSE(settings.Sound);
    child<QCheckBox>(dialog.get(), "CheckBoxVoice")->setChecked(false);
    EXPECT_FALSE(settings.Voice);
    child<QComboBox>(dialog.get(), "ComboBoxTema")->setCurrentIndex(1);
    EXPECT_EQ(settings.Theme, 1);
    ASSERT_EQ(theme.count(), 1);
    EXPECT_EQ(theme.at(0).at(0).toInt(), 1);
    // With the menu screen shown, turning rain on emits true and starts the options animation
    // RxGIFAn1.
    child<QCheckBox>(dialog.get(), "CheckBoxRain")->setChecked(true);
    EXPECT_TRUE(settings.Rain);
    ASSERT_EQ(rain.count(), 1);
    EXPECT_TRUE(rain.at(0).at(0).toBool());
    EXPECT_TRUE(dialog->findChild<AnimatedPicture*>("RxGIFAn1")->isPlaying());
}

TEST_F(OptionsDialog, RainOpenedFromTheGameScreenDoesNotStart) {
    auto dialog = std::make_unique<TFormOpt>(settings, folder.path());
    // Called before show. Rain is still stored as true, but rainChanged carries false.
    dialog->setMenuScreenShown(false);
    dialog->show();
    QSignalSpy rain(dialog.get(), &TFormOpt::rainChanged);
    child<QCheckBox>(dialog.get(), "CheckBoxRain")->setChecked(true);
    EXPECT_TRUE(settings.Rain);
    ASSERT_EQ(rain.count(), 1);
    EXPECT_FALSE(rain.at(0).at(0).toBool());
}

TEST_F(OptionsDialog, PerspectiveBoardRefusesTheFirstAndFourthPieceColours) {
    settings.Board = 2;
    settings.PieceSet = 0;
    auto dialog = open();
    QSignalSpy pieces(dialog.get(), &TFormOpt::pieceSetChanged);
    QSignalSpy boards(dialog.get(), &TFormOpt::boardChanged);

    // Board 10 refuses piece sets 0 and 3. The current set 0 moves to 1 and its button is checked.
    // pieceSetChanged(1) and boardChanged each fire once.
    child<QComboBox>(dialog.get(), "ComboBoxBoard")->setCurrentIndex(10);
    EXPECT_EQ(settings.Board, 10);
    EXPECT_EQ(settings.PieceSet, 1);
    EXPECT_TRUE(pieceItem(dialog.get(), 1)->isChecked());
    EXPECT_FALSE(pieceItem(dialog.get(), 0)->isEnabled());
    EXPECT_FALSE(pieceItem(dialog.get(), 3)->isEnabled());
    ASSERT_EQ(pieces.count(), 1);
    EXPECT_EQ(pieces.at(0).at(0).toInt(), 1);
    ASSERT_EQ(boards.count(), 1);
    EXPECT_TRUE(dialog->boardChangedSinceOpening());

    // Board 3 enables items 0 and 3 again but leaves PieceSet at 1; the earlier 0 is not brought
    // back.
    child<QComboBox>(dialog.get(), "ComboBoxBoard")->setCurrentIndex(3);
    EXPECT_TRUE(pieceItem(dialog.get(), 0)->isEnabled());
    EXPECT_TRUE(pieceItem(dialog.get(), 3)->isEnabled());
    EXPECT_EQ(settings.PieceSet, 1);
    pieceItem(dialog.get(), 3)->click();
    EXPECT_EQ(settings.PieceSet, 3);
    EXPECT_TRUE(dialog->pieceSetChangedSinceOpening());
}

TEST_F(OptionsDialog, OpenedWithAPerspectiveBoardDisablesTheItems) {
    // Board 20 disables items 0 and 3 already at opening. The stored set 2 is allowed and kept,
    // and opening counts as no board change.
    settings.Board = 20;
    settings.PieceSet = 2;
    auto dialog = open();
    EXPECT_FALSE(pieceItem(dialog.get(), 0)->isEnabled());
    EXPECT_FALSE(pieceItem(dialog.get(), 3)->isEnabled());
    EXPECT_TRUE(pieceItem(dialog.get(), 2)->isChecked());
    EXPECT_FALSE(dialog->boardChangedSinceOpening());
}

TEST_F(OptionsDialog, DuringAGameFirstMoveThemeAndDiagonalAreLocked) {
    placeVoiceContainer(folder.path());
    auto dialog = std::make_unique<TFormOpt>(settings, folder.path());
    // Set before show. Closing, clearing the flag and showing again enables the theme box, so the
    // lock follows the flag at each opening.
    dialog->setGameRunning(true);
    dialog->show();
    for (const char* locked : {"ComboBoxFHod", "ComboBoxTema", "CheckBoxDiagonal"})
        EXPECT_FALSE(child<QWidget>(dialog.get(), locked)->isEnabled()) << locked;
    for (const char* open : {"ComboBoxBoard", "RadioGroup1", "CheckBoxSound", "CheckBoxVoice",
                             "CheckBoxRain", "ComboBoxLang"})
        EXPECT_TRUE(child<QWidget>(dialog.get(), open)->isEnabled()) << open;
    dialog->close();
    dialog->setGameRunning(false);
    dialog->show();
    EXPECT_TRUE(child<QWidget>(dialog.get(), "ComboBoxTema")->isEnabled());
}

TEST_F(OptionsDialog, VoiceBoxFollowsTheVoiceContainer) {
    settings.Voice = true;
    auto without = open();
    // With no container in the folder, the voice box is disabled and unchecked, and settings.Voice
    // is cleared from true to false.
    EXPECT_FALSE(without->voiceAvailable());
    EXPECT_FALSE(child<QCheckBox>(without.get(), "CheckBoxVoice")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(without.get(), "CheckBoxVoice")->isChecked());
    EXPECT_FALSE(settings.Voice);

    // one folder up counts too
    QDir(folder.path()).mkdir("game");
    placeVoiceContainer(folder.path());
    settings.Voice = true;
    // The dialog gets the subfolder game while the container sits in its parent, so the search one
    // folder up finds it.
    TFormOpt with(settings, folder.filePath("game"));
    with.show();
    EXPECT_TRUE(with.voiceAvailable());
    EXPECT_TRUE(child<QCheckBox>(&with, "CheckBoxVoice")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(&with, "CheckBoxVoice")->isChecked());
}

TEST_F(OptionsDialog, OkNeedsPointerMovementOrAKeyEscapeAlwaysCloses) {
    auto dialog = open();
    auto* ok = child<QAbstractButton>(dialog.get(), "CButton1");

    ok->setFocus();
    ok->click(); // reached by tabbing, no key and no pointer movement
    EXPECT_TRUE(dialog->isVisible());

    // A Space press both arms and activates the button, closing the dialog with Accepted.
    QTest::keyClick(ok, Qt::Key_Space);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    dialog->show();
    ok->click(); // a new opening starts unarmed
    EXPECT_TRUE(dialog->isVisible());
    QTest::mouseMove(ok, QPoint(20, 10));
    // Besides QTest::mouseMove, this event is sent straight to the button, so it receives a move
    // at (20, 10) inside its rectangle before the click there.
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 10), ok->mapToGlobal(QPointF(20, 10)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(ok, &move);
    QTest::mouseClick(ok, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_FALSE(dialog->isVisible());

    dialog->show();
    // x = -5 lies left of the button's rectangle, so this move does not arm it and the click is
    // ignored.
    QMouseEvent outside(QEvent::MouseMove, QPointF(-5, 10), ok->mapToGlobal(QPointF(-5, 10)),
                        Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(ok, &outside);
    ok->click();
    EXPECT_TRUE(dialog->isVisible());

    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(OptionsDialog, AnimationsStartOnOpeningAndAreClearedOnClosing) {
    auto dialog = open();
    auto* options = dialog->findChild<AnimatedPicture*>("RxGIFAn1");
    auto* flag = dialog->findChild<AnimatedPicture*>("RxGIFAn2");
    // At opening the options picture stands still on frame 3 while the flag picture plays.
    EXPECT_EQ(options->frame(), 3);
    EXPECT_FALSE(options->isPlaying());
    EXPECT_TRUE(flag->isPlaying());
    // After reject() both pictures hold no frames and the flag has stopped.
    dialog->reject();
    EXPECT_EQ(options->frameCount(), 0);
    EXPECT_EQ(flag->frameCount(), 0);
    EXPECT_FALSE(flag->isPlaying());
}

// Pictures of the dialog for the documentation; the directory comes from the build.
// "Club..." opens the club address setting: an address that --club would
// refuse is refused with the reason and nothing is kept; a good one is kept
// beside the settings file and chosen at the next start, unless --club or
// TALVERN_CLUB_URL names another; an empty one goes back to the built-in club.
TEST_F(OptionsDialog, ClubAddressIsCheckedKeptAndUsedAtTheNextStart) {
    auto dialog = open();
    // The chosen club file is written in this folder, which chosenClubFile and readChosenClub read
    // below.
    dialog->setDataFolder(folder.path());
    struct Step {
        const char* typed;
        bool kept;
    } steps[] = {{"ftp://club.example.org/", false},
                 {"club.example.org", false},
                 {"http://", false},
                 {" http://club.example.org:9000/ ", true}};
    QStringList notes;
    // The first callable is handed the modal widget opened by the click in the second, and works
    // the club dialog while it is open.
    testsupport::answering(
        [&](QWidget* modal) {
            auto* club = qobject_cast<ClubAddressDialog*>(modal);
            ASSERT_NE(club, nullptr);
            auto* edit = club->findChild<QLineEdit*>(QStringLiteral("EditClubAddress"));
            auto* note = club->findChild<QLabel*>(QStringLiteral("LabelClubAddressNote"));
            for (const Step& step : steps) {
                edit->clear();
                QTest::keyClicks(edit, QLatin1String(step.typed));
                club->findChild<QPushButton*>(QStringLiteral("ButtonClubAddressOk"))->click();
                // A refused address leaves the dialog open and writes no file. The kept one closes
                // it, so it must be the last step.
                EXPECT_EQ(club->isVisible(), !step.kept) << step.typed;
                EXPECT_EQ(QFile::exists(chosenClubFile(folder.path())), step.kept) << step.typed;
                notes << note->text();
            }
        },
        [&] { testsupport::armAndClick(child<StyledButton>(dialog.get(), "ButtonClub")); });
    EXPECT_EQ(notes.value(0), wordText(w::ClubAddressInvalid, settings.Language));
    EXPECT_EQ(notes.value(1), wordText(w::ClubAddressInvalid, settings.Language));
    // The spaces around the kept address are trimmed before it is stored.
    EXPECT_EQ(readChosenClub(folder.path()), QStringLiteral("http://club.example.org:9000/"));

    // Cleared so an inherited environment value cannot outrank the chosen file.
    qunsetenv("TALVERN_CLUB_URL");
    QString error;
    // Simulates one start: selectClub takes a --club value (empty for none), then useChosenClub
    // reads the file. The path list URL is the club address plus paths.txt.
    const auto startWith = [&](const QString& option) {
        EXPECT_TRUE(selectClub(option, &error));
        EXPECT_TRUE(useChosenClub(folder.path(), &error));
        return pathListUrl(clubConfig()).toString();
    };
    EXPECT_EQ(startWith({}), QStringLiteral("http://club.example.org:9000/paths.txt"));
    EXPECT_EQ(startWith(QStringLiteral("http://other.org:1/")),
              QStringLiteral("http://other.org:1/paths.txt"));
    qputenv("TALVERN_CLUB_URL", "http://env.org:2/");
    EXPECT_EQ(startWith({}), QStringLiteral("http://env.org:2/paths.txt"));
    qunsetenv("TALVERN_CLUB_URL");
    ASSERT_TRUE(writeChosenClub(folder.path(), {}, &error));
    EXPECT_EQ(startWith({}), pathListUrl(builtInClubConfig()).toString());
    // A hand-edited file that names no club leaves the built-in club.
    QFile bad(chosenClubFile(folder.path()));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a club\n");
    bad.close();
    EXPECT_TRUE(selectClub(QString(), &error));
    // selectClub with no value succeeds, while useChosenClub returns false for this file.
    EXPECT_FALSE(useChosenClub(folder.path(), &error));
    EXPECT_EQ(pathListUrl(clubConfig()), pathListUrl(builtInClubConfig()));
}

TEST_F(OptionsDialog, Screenshots) {
    const struct {
        int language;
        int theme;
        const char* file;
    } shots[] = {{Russian, 0, "options-ru.png"}, {French, 1, "options-fr.png"}};
    for (const auto& shot : shots) {
        settings.Language = shot.language;
        settings.Theme = shot.theme;
        // Board 3 allows all four piece sets.
        settings.Board = 3;
        placeVoiceContainer(folder.path());
        QCursor::setPos(QPoint(3000, 3000)); // pointer away from the OK button
        auto dialog = open();
        // A short wait lets the shown dialog paint before it is grabbed.
        QTest::qWait(50);
        const QImage image = dialog->grab().toImage();
        EXPECT_EQ(image.size(), QSize(573, 292));
        const QString path = QDir(TALVERN_SCREENSHOT_DIR).filePath(shot.file);
        // QImage::save creates no folders, so the screenshot folder is made first.
        QDir().mkpath(TALVERN_SCREENSHOT_DIR);
        EXPECT_TRUE(image.save(path)) << path.toStdString();
    }
}

} // namespace
