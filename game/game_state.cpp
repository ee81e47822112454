/*
 * Puts the lasting fields at their opening values; bulldogHp, the rolls, the title's fields and
 * the typed lines keep what they held.
 */
#include "game/game_state.hpp"

namespace ruhalo {

void NewGame(GameState& state)
{
    state.tobaccoShare = kNo;
    state.ownsParlour = kNo;
    state.donJailed = kNo;
    state.pizzeriaPays = kNo;
    state.barPays = kNo;
    state.noodlesPay = kNo;
    state.ownsDog = kNo;
    state.dogHp = 0;
    state.money = 1500;
    state.henchmen = 0;
    state.incomeSources = 0;
    state.mafiosoRating = 0;
    state.day = 1;
}

}  // namespace ruhalo
