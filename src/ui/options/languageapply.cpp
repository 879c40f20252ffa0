/*
 * Retranslates the main window by object name: each table pairs a name with a word, and
 * forEachNamed hands every matching object to a setter suited to its kind. Objects inside a dialog
 * are skipped, so a dialog's widget with a matching name, such as CButton1 in the options dialog,
 * is left alone even when the dialog is a child of the main window. uiFont builds the family list
 * for the dialogs' fonts, putting Cyrillic-capable families first for Russian.
 */
#include "languageapply.h"

#include <QAction>
#include <QDialog>
#include <QFontDatabase>
#include <QMenu>
#include <QVariant>
#include <QWidget>

namespace talvern {

namespace {

// True when o belongs to the main window itself, not to a dialog it owns.
bool inMainWindow(const QObject* o, const QWidget* mainWindow) {
    // Walks up the parent chain: reaching the main window first gives true, meeting a dialog first
    // gives false, and reaching the top with neither gives false.
    for (const QObject* p = o; p; p = p->parent()) {
        if (p == mainWindow)
            return true;
        if (qobject_cast<const QDialog*>(p))
            return false;
    }
    return false;
}

// Every object bearing a name gets the text, so duplicates are all updated; a name with no object
// is skipped without notice.
template <typename Apply>
void forEachNamed(QWidget* mainWindow, const QList<NamedWord>& words, Apply apply) {
    for (const NamedWord& nw : words) {
        const QString name = QLatin1String(nw.objectName);
        for (QObject* o : mainWindow->findChildren<QObject*>(name))
            if (inMainWindow(o, mainWindow))
                apply(o, *nw.word);
    }
}

bool hasCyrillic(const QString& family) {
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Cyrillic);
}

} // namespace

// MNih is the only entry whose word depends on networkGame.
QList<NamedWord> mainMenuWords(bool networkGame) {
    return {
        {"MGame", &w::Game},
        {"MGamePC1", &w::SingleGameWithPc},
        {"MGamePCT", &w::TournamentWithPc},
        {"MGameNet1", &w::SingleNetworkGame},
        {"MGameNetT", &w::NetworkTournament},
        {"MWon", &w::ToSurrender},
        {"MNih", networkGame ? &w::ToOfferDraw : &w::ToAgreeOnDraw},
        {"MSave", &w::Save},
        {"MLoad", &w::Load},
        {"MSaveH", &w::SaveHistory},
        {"MHint", &w::HintMove},
        {"MUndo", &w::UndoMove},
        {"MRedo", &w::RedoMove},
        {"MOptions", &w::Setup},
        {"MExitM", &w::ExitToMenu},
        {"MExit", &w::Exit},
        {"MClub", &w::Club},
        {"MChamp", &w::Champions},
        {"MNet", &w::HistoryOfNetworkGames},
        {"MScore", &w::Score},
        {"MHelp", &w::Help},
        {"MAbout", &w::About},
        {"MPapa", &w::Dedication},
    };
}

QList<NamedWord> menuPictureHintWords() {
    return {
        {"RxGIFAnRose", &w::HistoryOfNetworkGames},
        {"RxGIFAnExit", &w::Exit},
        {"RxGIFAnOptions", &w::Setup},
        {"RxGIFAnKubok", &w::Champions},
        {"RxGIFAnPopR", &w::SingleNetworkGame},
        {"RxGIFAnPopB", &w::NetworkTournament},
        {"RxGIFAnPCL", &w::SingleGameWithPc},
        {"RxGIFAnPCR", &w::TournamentWithPc},
        {"RxGIFAnLarezR", &w::About},
    };
}

QList<NamedWord> gameButtonWords() {
    return {
        {"CButton1", &w::Score}, {"CButton2", &w::ToSurrender}, {"CButton3", &w::DrawnGame},
        {"CButton4", &w::Save},  {"CButton5", &w::Setup},       {"CButton6", &w::ToMenu},
    };
}

void applyMainMenuLanguage(QWidget* mainWindow, int language, bool networkGame) {
    forEachNamed(mainWindow, mainMenuWords(networkGame), [language](QObject* o, const Word& word) {
        if (auto* menu = qobject_cast<QMenu*>(o))
            menu->setTitle(wordText(word, language));
        else if (auto* action = qobject_cast<QAction*>(o))
            action->setText(wordText(word, language));
    });
}

void applyMainWindowLanguage(QWidget* mainWindow, int language, bool networkGame) {
    applyMainMenuLanguage(mainWindow, language, networkGame);
    mainWindow->setWindowTitle(wordText(w::Talvern, language));
    forEachNamed(mainWindow, menuPictureHintWords(), [language](QObject* o, const Word& word) {
        if (auto* widget = qobject_cast<QWidget*>(o))
            widget->setToolTip(wordText(word, language));
    });
    forEachNamed(mainWindow, gameButtonWords(), [language](QObject* o, const Word& word) {
        // Set through the generic "text" property, so any button class that has it works; an
        // object without it receives a dynamic property instead.
        o->setProperty("text", wordText(word, language));
    });
}

QFont uiFont(int language, int pixelSize) {
    QStringList families = {QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue")};
    if (language == Russian) {
        QStringList cyrillic;
        for (const QString& f : families + QStringList{QStringLiteral("DejaVu Sans"),
                                                       QStringLiteral("Liberation Sans")})
            if (hasCyrillic(f))
                cyrillic.append(f);
        families = cyrillic + families;
    }
    // DejaVu Sans is the last fallback for every language.
    families.append(QStringLiteral("DejaVu Sans"));
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace talvern
