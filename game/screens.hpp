// Every screen and step of the game: the states of the machine. The map, the
// days and the places include this header, never each other, so no unit
// imports another to name its successor.
#pragma once

#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "game/game_state.hpp"

namespace ruhalo {

struct Game;

// The successor a screen hands over to; an empty one ends the loop.
class Next {
public:
    using Screen = Next (*)(Game&);
    constexpr Next() = default;
    constexpr Next(Screen function) : screen_(function) {}  // NOLINT: screens convert freely
    explicit operator bool() const { return screen_ != nullptr; }
    Next operator()(Game& game) const { return screen_(game); }
    Screen screen() const { return screen_; }
    bool operator==(const Next&) const = default;

private:
    Screen screen_ = nullptr;
};

// The game: the console, the record, and the screen running now. A screen
// that begins a wait returns itself (`here`): the machine calls it again with
// the wait's answer (Console::answer), and then it hands over.
struct Game {
    Console& console;
    GameState state;
    Next here{};
};

// clang-format off
#define RUHALO_GAME_SCREENS(X) \
    X(ProgramStart) X(TitleScreen) \
    X(StartOfDay) X(IntroScreen) X(NewsDraw) X(DonCheck) \
    X(QuietDayNews) X(RobberyNews) X(DonSightingNews) X(DonShootsNews) \
    X(GoodDayNews) X(PickpocketsCaughtNews) \
    X(CityMap) X(HiddenMoneyEntry) X(HiddenHenchmanEntry) X(AdvanceDay) \
    X(FarewellScreen) X(GameOverScreen) X(EndOfGame)

#define RUHALO_POLICE_SCREENS(X) X(PoliceEntry) X(PoliceOffer) X(PoliceMoneyCheck) X(PoliceNoMoney) X(PoliceDeal) X(PoliceIdle)
#define RUHALO_NOODLE_SCREENS(X) X(NoodleArrival) X(NoodleEntry) X(NoodleLounge) X(NoodleMeal) X(NoodleFightCheck) X(NoodleThrownOut) X(NoodleFightWon) X(BackRoomEntry) X(BackRoom) X(BackRoomOwned) X(ParlourOffer) X(ParlourMoneyCheck) X(ParlourNoCash) X(ParlourDeal)
#define RUHALO_BAR_SCREENS(X) X(BarEntry) X(BarArrival) X(BarLounge) X(BarDance) X(BarFightCheck) X(BarThrownOut) X(BarFightWon)
#define RUHALO_BANK_SCREENS(X) X(BankHall) X(HeistCheck) X(HeistTooFew) X(HeistDraw) X(HeistFailed) X(HeistSucceeded)
#define RUHALO_PIZZERIA_SCREENS(X) X(PizzeriaEntry) X(PizzeriaArrival) X(PizzeriaPaidArrival) X(PizzeriaStay) X(ProtectionCheck) X(PizzeriaNoHenchmen) X(PizzeriaProtectionWon) X(PizzeriaLunch) X(TobaccoCheck) X(TobaccoAlready) X(TobaccoOffer) X(TobaccoMoneyCheck) X(TobaccoNoCash) X(TobaccoDeal)
#define RUHALO_CLUB_SCREENS(X) X(ClubArrival) X(ClubLounge) X(HiringCorner) X(HireCheck) X(HireDone) X(HireRefused)
#define RUHALO_HOTEL_SCREENS(X) X(HotelLobby) X(DogShopCheck) X(DogAlreadyOwned) X(DogOffer) X(DogMoneyCheck) X(DogTooDear) X(DogBought) X(FightEntryCheck) X(NoDog) X(FightFeeOffer) X(FeeMoneyCheck) X(FightNoMoney)
#define RUHALO_DOG_FIGHT_SCREENS(X) X(FightStart) X(FightScreen) X(DogAttack) X(BulldogAttack) X(DogHits) X(BulldogBlocks) X(BulldogHits) X(DogBlocks) X(BulldogHpCheck) X(DogHpCheck) X(DogWins) X(DogDies)

#define RUHALO_ALL_SCREENS(X) \
    RUHALO_GAME_SCREENS(X) \
    RUHALO_POLICE_SCREENS(X) \
    RUHALO_NOODLE_SCREENS(X) \
    RUHALO_BAR_SCREENS(X) \
    RUHALO_BANK_SCREENS(X) \
    RUHALO_PIZZERIA_SCREENS(X) \
    RUHALO_CLUB_SCREENS(X) \
    RUHALO_HOTEL_SCREENS(X) \
    RUHALO_DOG_FIGHT_SCREENS(X)
// clang-format on

#define RUHALO_DECLARE_SCREEN(name) Next name(Game& game);
RUHALO_ALL_SCREENS(RUHALO_DECLARE_SCREEN)
#undef RUHALO_DECLARE_SCREEN

// The boss's status as the map's panel labels it, one line a field: the
// day, the money, the henchmen, the sources of income, the rating.
std::vector<SpokenLine> statusLines(const Game& game);

struct NamedScreen {
    std::string_view name;
    Next screen;
};

// Every screen and step by name, for tests, the soak run and the fuzzers.
const std::vector<NamedScreen>& allScreens();
std::string_view screenName(Next screen);

}  // namespace ruhalo
