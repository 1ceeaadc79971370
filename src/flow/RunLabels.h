#pragma once
// The run's labels on the start, play and game-over screens, and the shop screen's balances and
// cards, each drawn from the run controller's records and the player data every frame (on hidden
// screens too, so a screen opens on what is true now). The controller draws them after its own
// frame's work; their references are the controller's fields, which the scene authors.

namespace game {

class GameManager;

/// The countdown, the play screen's health, score and coins, and the game-over tally: its
/// counters, best score, level, medal, balance and level bar, and its buttons once it is over.
void DrawRunLabels(const GameManager& run);

/// The shop screen's coin and gem balances and every card of its four tables.
void DrawShopScreen(const GameManager& run);

} // namespace game
