// Everything the game remembers, in one record that lives for the whole run.
// A new field goes into the snapshot too (game/snapshot.cpp).
#pragma once

#include <string>

namespace ruhalo {

// Flags hold exactly one of these.
constexpr float kNo = 0;
constexpr float kYes = 100;

struct GameState {
    // Numbers are 32-bit floats, counts and flags included.
    float money = 0;
    float henchmen = 0;
    float incomeSources = 0;
    float mafiosoRating = 0;
    float day = 0;
    float tobaccoShare = kNo;
    float ownsParlour = kNo;
    float donJailed = kNo;
    float pizzeriaPays = kNo;
    float barPays = kNo;
    float noodlesPay = kNo;
    float ownsDog = kNo;
    float dogHp = 0;
    float bulldogHp = 0;

    // Working fields of one screen or one short chain of screens.
    float eventRoll = 0;
    float heistRoll = 0;
    float dogRoll = 0;
    float bulldogRoll = 0;
    std::string titleStars;
    float titleFrame = 0;
    float titleRow = 0;
    float titlePhase = 0;

    // The line typed at each menu.
    std::string choice;
    std::string bankChoice;
    std::string clubChoice;
    std::string hireChoice;
    std::string tobaccoChoice;
    std::string pizzeriaChoice;
    std::string pizzeriaPaidChoice;
    std::string pizzeriaStayChoice;
    std::string barChoice;
    std::string barLoungeChoice;
    std::string noodleChoice;
    std::string backRoomChoice;
    std::string parlourChoice;
    std::string noodleLoungeChoice;
    std::string policeChoice;
    std::string hotelChoice;
    std::string dogOfferChoice;
    std::string fightFeeChoice;
    std::string fightChoice;
};

// The values of a new game.
void NewGame(GameState& state);

}  // namespace ruhalo
