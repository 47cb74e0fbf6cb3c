#pragma once
// The fixed simulation rate: the driver derives its tick length and frame
// limit from it, and world objects keep per-tick speeds that scripts read
// per second.

// Simulation ticks per second.
extern float g_simulationFps;
