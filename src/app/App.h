#pragma once
// Start-up of the program: settings, the preference store, every module's content types and
// scenes, and the headless runner's hooks.
#include <string>

namespace zelto::app {

// Data folder: --data-dir, else $XDG_DATA_HOME/zelto, else ~/.local/share/zelto.
std::string DefaultDataDir();
// Loads content/config/settings.json, the data folder's settings.json and ZELTO_* variables.
bool LoadSettings(const std::string& dataDir, std::string& error);
// Opens the SQLite store in dataDir (an in-memory store when dataDir is empty).
void OpenPreferences(const std::string& dataDir, bool headless);
// The platform services (sign-in, device, ads, sharing, analytics); headless runs open nothing outside.
void InstallServices(const std::string& dataDir, bool headless);
// Registers the code-built scenes: "devmenu", its stand-in "mainmenu", "game2" with the in-game
// options and the share button, the start-up chain ("preinit", "init", "DontDestroys"); map
// scenes come from content files. Called by RegisterAll; tests call it after
// clearing the scene registry.
void RegisterScenes();
// The identity screens' rank emblem follows the session's rank ladder. Called by RegisterAll.
void LinkIdentityToSession();
// Registers every content type, scene and runner hook. Idempotent.
void RegisterAll();

}  // namespace zelto::app
