#pragma once
// Makes the game's static fields (cross-scene state, counters, singletons) reachable from the
// console as Type.field.
void registerGameStatics();
