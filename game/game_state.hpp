// Everything the game remembers, in one record that lives for the whole run.
// A new field goes into one of its lists, and so into the snapshot too.
#pragma once

#include <string>

namespace ruhalo {

// Flags hold exactly one of these.
constexpr float kNo = 0;
constexpr float kYes = 100;

// Past every count a game reaches (the money grows by at most a few thousand
// a day) and below where a float stops holding whole numbers apart by much.
constexpr float kMostCount = 1e10f;

// Every field of the record, in one list each: the record, its snapshot and
// the soak's report follow from these.
//   numbers: whole values from least to most;
//   flags: kNo or kYes;
//   texts: the title's stars and the line typed at each menu.
// clang-format off
#define RUHALO_NUMBER_FIELDS(X) \
    X(money, 0, kMostCount) X(henchmen, 0, kMostCount) X(incomeSources, 0, kMostCount) \
    X(mafiosoRating, 0, kMostCount) X(day, 1, kMostCount) \
    /* The fights start at 60 and take 20 a hit. */ \
    X(dogHp, 0, 60) X(bulldogHp, 0, 60) \
    /* Draws of 7, 4, 3 and 3. */ \
    X(eventRoll, 0, 6) X(heistRoll, 0, 3) X(dogRoll, 0, 2) X(bulldogRoll, 0, 2) \
    /* The title's loops: five frames, rows 2 to 21, five phases (each one past its end). */ \
    X(titleFrame, 0, 6) X(titleRow, 0, 22) X(titlePhase, 0, 4)
#define RUHALO_FLAG_FIELDS(X) \
    X(tobaccoShare) X(ownsParlour) X(donJailed) X(pizzeriaPays) X(barPays) X(noodlesPay) X(ownsDog)
#define RUHALO_TEXT_FIELDS(X) \
    X(titleStars) X(choice) X(bankChoice) X(clubChoice) X(hireChoice) X(tobaccoChoice) \
    X(pizzeriaChoice) X(pizzeriaPaidChoice) X(pizzeriaStayChoice) X(barChoice) \
    X(barLoungeChoice) X(noodleChoice) X(backRoomChoice) X(parlourChoice) \
    X(noodleLoungeChoice) X(policeChoice) X(hotelChoice) X(dogOfferChoice) \
    X(fightFeeChoice) X(fightChoice)
// clang-format on

// Numbers are 32-bit floats, counts and flags included.
struct GameState {
#define RUHALO_NUMBER(name, least, most) float name = 0;
#define RUHALO_FLAG(name) float name = kNo;
#define RUHALO_TEXT(name) std::string name;
    RUHALO_NUMBER_FIELDS(RUHALO_NUMBER)
    RUHALO_FLAG_FIELDS(RUHALO_FLAG)
    RUHALO_TEXT_FIELDS(RUHALO_TEXT)
#undef RUHALO_NUMBER
#undef RUHALO_FLAG
#undef RUHALO_TEXT
    bool operator==(const GameState&) const = default;
};

// The values of a new game.
void NewGame(GameState& state);

}  // namespace ruhalo
