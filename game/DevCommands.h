#pragma once
// Console commands for testing the game scene: tp, setpos, clear, spawn, dump, and `count tag:TAG`.
void registerGameConsoleCommands();
