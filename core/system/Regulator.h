#pragma once
// Steers one output value so that the average of a measured quantity moves
// towards a reference. Fed one measurement and one time step per frame, it
// averages over a fixed period, runs a PID step on the average and moves the
// output against it within fixed bounds, keeping a self-tuned operating
// point (base output and error band) between updates.

namespace vorn::mox2 {

class Regulator {
public:
    static constexpr int kHistorySize = 32;

    explicit Regulator(float reference);

    void setRefInput(float reference);
    // The output to apply now.
    float update(float measurement, float dt);
    // One PID step; update runs it once per period.
    float updatePIDRegulator(float measurement, float dt);

    float getOutput() const { return m_output; }
    float getBaseOutput() const { return m_baseOutput; }
    float getErrorBand() const { return m_errorBand; }
    float getIntegral() const { return m_integral; }
    int getHistoryWritePos() const { return m_writePos; }
    int getHistoryReadPos() const { return m_readPos; }

private:
    float m_updateRate = 20.0f;
    float m_minOutput = 20.0f;
    float m_maxOutput = 1000.0f;
    float m_output = 300.0f;
    float m_previousMeasurement;
    float m_boostThreshold = 55.0f;
    float m_K = 3.0f;
    float m_Ti = 0.5f;
    float m_Td = 0.05f;
    float m_reference;
    float m_history[kHistorySize] = {};
    int m_writePos = 0;
    int m_readPos = 0;
    float m_integral = 0.0f;
    int m_sampleCount = 0;
    double m_measurementSum = 0.0;
    float m_accumulatedTime = 0.0f;
    float m_baseOutput = 300.0f;
    float m_errorBand = 50.0f;
    int m_inBandCount = 0;
    int m_outOfBandCount = 0;
    double m_errorSum = 0.0;
    double m_outputSum = 0.0;
    float m_lastOutput = 0.0f;
};

} // namespace vorn::mox2
