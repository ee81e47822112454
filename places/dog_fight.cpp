// The dog fight at the Hotel Luxus: the player's dog against the house
// bulldog, 60 hit points each, in exchanges of random attacks. It is entered
// once the fee is paid and always ends in the hotel's lobby.
#include "game/menu.hpp"

namespace ruhalo {

namespace {

constexpr float kStartHp = 60;
constexpr float kHitDamage = 20;
constexpr float kPrize = 10000;

constexpr std::string_view kDogGoes = N_(" Koirasi käy kimppuun..");
constexpr std::string_view kBulldogGoes = N_(" Bulldog käy kimppuun..");

// A draw of 3 until it gives an outcome: 1 the attacker hits, 2 the defender
// blocks, 0 draws again through the step itself, reseeding from the clock.
Next attackDraw(Game& game, float& roll, Next self, Next hits, Next blocked)
{
    game.console.clearScreen();
    roll = static_cast<float>(game.console.roll(3));
    if (roll == 1) return hits;
    if (roll == 2) return blocked;
    return self;
}

// The shape of the four attack screens: the attack, the one-second pause,
// the outcome and its key wait. A key pressed during the pause ends it and
// stays queued, so it also ends the key wait at once.
Next attackScreen(Game& game, std::string_view first, std::string_view second, Change change,
                  Next next)
{
    Console& con = game.console;
    if (!con.answered()) {
        con.clearScreen();
        printRows(con, {"", "", first});
        con.awaitPause(Console::Limit::kOneSecond);
        return game.here;
    }
    if (con.answer()->wait == Wait::kKey) return next;
    printRows(con, {"", second, "", "", ""});
    if (change) change(game.state);
    con.awaitKey();
    return game.here;
}

}  // namespace

Next FightStart(Game& game)
{
    game.console.clearScreen();
    game.state.dogHp = kStartHp;
    game.state.bulldogHp = kStartHp;
    return FightScreen;
}

namespace {

void drawFight(Game& game)
{
    Console& con = game.console;
    con.clearScreen();
    // TRANSLATORS: a short name of the dog fight's menu, told first when a
    // listener comes back to it; it is not shown on the screen.
    con.nameScreen(N_("Koiratappelu"));
    con.printLine();
    // TRANSLATORS: the fight's hit points, the number at the next 14-column print zone:
    // keep "HP :" at column 17 and the label 14 to 27 characters long.
    con.printZoned(N_("  Oma koirasi   HP : "));
    con.printNumber(game.state.dogHp);
    printRows(con, {"", ""});
    // TRANSLATORS: as the dog's own: "HP :" at column 17, the label 14 to 27 characters.
    con.printZoned(N_("  Bulldog       HP : "));
    con.printNumber(game.state.bulldogHp);
    printRows(con, {"", "", N_(" 1 = Usuta koirasi kimppuun!"), ""});
}

}  // namespace

// Any line but "1" restarts the fight, without a new fee.
Next FightScreen(Game& game)
{
    if (!game.console.answered()) drawFight(game);
    return menuChoice(game, game.state.fightChoice, {{"1", DogAttack}}, FightStart);
}

Next DogAttack(Game& game)
{
    return attackDraw(game, game.state.dogRoll, DogAttack, DogHits, BulldogBlocks);
}

Next BulldogAttack(Game& game)
{
    return attackDraw(game, game.state.bulldogRoll, BulldogAttack, BulldogHits, DogBlocks);
}

Next DogHits(Game& game)
{
    return attackScreen(
        game, kDogGoes, N_(" Bulldog : HP  - 20"), [](GameState& s) { s.bulldogHp -= kHitDamage; },
        BulldogHpCheck);
}

Next BulldogBlocks(Game& game)
{
    return attackScreen(game, kDogGoes, N_(" Bulldog torjuu!"), nullptr, BulldogAttack);
}

Next BulldogHits(Game& game)
{
    return attackScreen(
        game, kBulldogGoes, N_(" Koirasi : HP  - 20"), [](GameState& s) { s.dogHp -= kHitDamage; },
        DogHpCheck);
}

Next DogBlocks(Game& game)
{
    return attackScreen(game, kBulldogGoes, N_(" Koirasi torjuu!"), nullptr, FightScreen);
}

// A fallen bulldog does not answer.
Next BulldogHpCheck(Game& game)
{
    game.console.clearScreen();
    return game.state.bulldogHp == 0 ? DogWins : BulldogAttack;
}

// The player's dog is tested only after the bulldog has hit it.
Next DogHpCheck(Game& game)
{
    game.console.clearScreen();
    return game.state.dogHp == 0 ? DogDies : FightScreen;
}

Next DogWins(Game& game)
{
    return showMessage(game,
                       {.rows = {"", "", N_(" Koirasi voittaa!! Saat 10000 dollaria!")},
                        .afterRows = [](GameState& s) { s.money += kPrize; }},
                       HotelLobby);
}

Next DogDies(Game& game)
{
    return showMessage(
        game,
        {.rows = {"", "", N_(" Koirasi kuolee!! Sinun täytyy ostaa uusi jos haluat tapella!")},
         .afterRows = [](GameState& s) { s.ownsDog = kNo; }},
        HotelLobby);
}

}  // namespace ruhalo
