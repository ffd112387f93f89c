#pragma once
// The ship picture and the two gauges at the top right.

// Gauge size: compact (offset 128, width 128, the 128-wide bars) or full (0, 256); it is the
// settings' CompactGauges, which selecting writes.
void SelectGaugeSize(bool compact);
bool GaugesCompact();

// Ship centred on x with side cannons from level 3 and, with bubbleFlag 1, the shield bubble.
// Needs an open Begin3D batch.
void DrawShip(int x, int y, int bubbleFlag);
// Frame and hit-point bar; the bar slides right as value (0..100) falls. Not clamped.
void DrawHitPointGauge(int x, int y, float value);
// Shield bar for value 0..100. Not clamped.
void DrawShieldGauge(int x, int y, int value);
