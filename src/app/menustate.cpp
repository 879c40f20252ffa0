#include "menustate.h"

namespace talvern {

namespace {

const char* const kTopMenus[] = {"MGame", "MClub", "MHelp"};
const char* const kNewGames[] = {"MGamePC1", "MGamePCT", "MGameNet1", "MGameNetT"};
const char* const kAlwaysOn[] = {"MOptions", "MExit", "MChamp", "MNet", "MAbout"};
const char* const kGameOnly[] = {"MWon", "CButton2", "MSave", "MSaveH", "MExitM"};

void set(QHash<QString, bool>& h, const char* const* names, std::size_t n, bool on) {
    for (std::size_t i = 0; i < n; ++i)
        h.insert(QLatin1String(names[i]), on);
}

template <std::size_t N> void set(QHash<QString, bool>& h, const char* const (&names)[N], bool on) {
    set(h, names, N, on);
}

} // namespace

QHash<QString, bool> menuAvailability(Screen screen, GameKindInfo kind) {
    QHash<QString, bool> h;
    const bool started = screen != Screen::StartUp;
    const bool game = screen == Screen::Game;
    set(h, kTopMenus, started);
    set(h, kNewGames, screen == Screen::Menu);
    set(h, kAlwaysOn, started);
    set(h, kGameOnly, game);
    h.insert(QStringLiteral("MNih"), game && kind.network);
    h.insert(QStringLiteral("CButton3"), game && kind.network);
    h.insert(QStringLiteral("MLoad"), game && kind.gameMode == 7 && !kind.network);
    const bool localTournament = kind.gameMode >= 1 && kind.gameMode <= 6 && !kind.network;
    h.insert(QStringLiteral("MScore"), game && localTournament);
    h.insert(QStringLiteral("CButton1"), game && localTournament);
    // The dedication window is not part of this program.
    h.insert(QStringLiteral("MPapa"), false);
    return h;
}

} // namespace talvern
