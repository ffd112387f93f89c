#pragma once
// The single falling item and its effects.

// Replaces the item by a new one at the top (random x and kind).
void MakeNewItem();
// Applies the effect of an item kind 1..6 to the game state.
void ApplyItemEffect(int kind);
// Makes a new item when the old one left the bottom, applies it when it touches the ship,
// moves it and draws it. Needs an open Begin3D batch.
void UpdateItem();
