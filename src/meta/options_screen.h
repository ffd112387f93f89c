#pragma once
// The four volume sliders, "standart" and "zurück", the world table's and the flashes' switches.
// Edits the settings in memory only.
void OptionsScreen();
