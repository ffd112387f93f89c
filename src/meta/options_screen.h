#pragma once
// The four volume sliders, "standart" and "zurück". Edits the settings in memory only.
void OptionsScreen();
