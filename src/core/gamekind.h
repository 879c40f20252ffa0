#pragma once
// The kinds of game the program plays, and what each kind implies: who the
// other side is, which record slot the game uses and whether the game runs
// over a connection. Every "is this a network game" question is answered
// here, from the kind, and nowhere else.

namespace talvern {

enum class GameKind {
    None,              // no game (before the first one, or after leaving)
    SingleVsComputer,  // a single game against the computer
    LocalTournament,   // a local player's tournament game against the computer
    SingleNetwork,     // a single game against a person over a direct connection
    NetworkTournament, // a network tournament game over a direct connection
    WorldTournament,   // a world online tournament game (lobby, then a direct connection)
    ClubRated,         // the club member's game against the computer for the global rating
};

// The record slot of a club member's rated game and of a new local player.
inline constexpr int kClubSlot = 10;
inline constexpr int kNewPlayerSlot = 6;

// The game is played against a person at another program.
constexpr bool isNetworkGame(GameKind kind) {
    return kind == GameKind::SingleNetwork || kind == GameKind::NetworkTournament ||
           kind == GameKind::WorldTournament;
}

// The computer is the other side.
constexpr bool isComputerGame(GameKind kind) {
    return kind == GameKind::SingleVsComputer || kind == GameKind::LocalTournament ||
           kind == GameKind::ClubRated;
}

// A tournament game against the computer whose end updates a player record:
// a local player's or the club member's.
constexpr bool updatesPlayerRecord(GameKind kind) {
    return kind == GameKind::LocalTournament || kind == GameKind::ClubRated;
}

// The game number the records and the club use for a kind: 1 to 6 for a
// local tournament game (the player's slot), 6 for a network tournament game,
// 7 for a single game, 9 for the world tournament, 10 for a rated club game,
// 0 for none.
constexpr int gameModeNumber(GameKind kind, int slot) {
    switch (kind) {
    case GameKind::SingleVsComputer:
    case GameKind::SingleNetwork:
        return 7;
    case GameKind::LocalTournament:
        return slot;
    case GameKind::NetworkTournament:
        return kNewPlayerSlot;
    case GameKind::WorldTournament:
        return 9;
    case GameKind::ClubRated:
        return kClubSlot;
    case GameKind::None:
        break;
    }
    return 0;
}

} // namespace talvern
