/*
 * Defines the shared rate; at 30, one tick lasts 1/30 second.
 */
#include "core/system/SimulationRate.h"

float g_simulationFps = 30.0f;
