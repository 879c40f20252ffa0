#include "menustate.h"

namespace talvern {

namespace {

const char* const kTopMenus[] = {"MGame", "MClub", "MHelp"};
const char* const kNewGames[] = {"MGamePC1", "MGamePCT", "MGameNet1", "MGameNetT"};
const char* const kAlwaysOn[] = {"MOptions", "MExit", "MChamp", "MNet", "MAbout"};
const char* const kGameOnly[] = {"MSaveH"};

void set(QHash<QString, bool>& h, const char* const* names, std::size_t n, bool on) {
    for (std::size_t i = 0; i < n; ++i)
        h.insert(QLatin1String(names[i]), on);
}

template <std::size_t N> void set(QHash<QString, bool>& h, const char* const (&names)[N], bool on) {
    set(h, names, N, on);
}

} // namespace

// While side 1 is to move (or a draw offer waits for its answer) resigning,
// the draw command, saving and leaving are off; after the end of a game only
// leaving to the menu stays on of these.
QHash<QString, bool> menuAvailability(Screen screen, const GameState& g) {
    QHash<QString, bool> h;
    const bool started = screen != Screen::StartUp;
    const bool game = screen == Screen::Game;
    const bool network = isNetworkGame(g.kind);
    const bool localsMove = game && !g.over && !g.opponentsTurn && !g.awaitingDraw;
    set(h, kTopMenus, started);
    set(h, kNewGames, screen == Screen::Menu);
    set(h, kAlwaysOn, started);
    set(h, kGameOnly, game);
    h.insert(QStringLiteral("MExitM"), game && (g.over || localsMove));
    h.insert(QStringLiteral("MWon"), localsMove);
    h.insert(QStringLiteral("CButton2"), localsMove);
    h.insert(QStringLiteral("MSave"), localsMove);
    h.insert(QStringLiteral("MNih"), localsMove && network && !g.chain);
    h.insert(QStringLiteral("CButton3"), localsMove && network && !g.chain);
    h.insert(QStringLiteral("MLoad"), game && g.kind == GameKind::SingleVsComputer);
    // Help against the computer only where no result is recorded.
    const bool single = game && g.kind == GameKind::SingleVsComputer;
    h.insert(QStringLiteral("MHint"), single && localsMove);
    h.insert(QStringLiteral("MUndo"), single && localsMove && g.canTakeBack);
    h.insert(QStringLiteral("MRedo"), single && localsMove && g.canRedo);
    const bool localTournament = game && g.kind == GameKind::LocalTournament;
    h.insert(QStringLiteral("MScore"), localTournament);
    h.insert(QStringLiteral("CButton1"), localTournament);
    // The dedication window is not part of this program.
    h.insert(QStringLiteral("MPapa"), false);
    return h;
}

} // namespace talvern
