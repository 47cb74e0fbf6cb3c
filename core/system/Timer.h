#pragma once
// A stopwatch over the system time of day. update() advances it by the
// milliseconds since the last reading; times are reported in the timer's
// unit, milliseconds times the scale (10^-6, so one unit is 1000 seconds).

#include <cstdint>

namespace vorn {

class Timer {
public:
    Timer();

    // Starts counting again from t (in the timer's unit).
    void reset(double t);
    void update();

    double getDeltaTime() const { return m_deltaTime; }
    double getTime() const { return m_time; }

private:
    int64_t m_lastReading = 0; // clock reading in whole milliseconds
    int64_t m_tickCount = 0;   // milliseconds counted
    double m_deltaTime = 0.0;  // last step in the timer's unit
    double m_time = 0.0;       // tick count in the timer's unit
    double m_scale = 0.000001;
};

} // namespace vorn
