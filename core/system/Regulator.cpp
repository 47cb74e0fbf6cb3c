#include "core/system/Regulator.h"

#include <cmath>

namespace vorn::mox2 {

// The previous measurement starts at the reference, as setRefInput leaves it,
// so a first PID step sees no jump.
Regulator::Regulator(float reference) : m_previousMeasurement(reference), m_reference(reference) {}

void Regulator::setRefInput(float reference)
{
    m_reference = reference;
    m_previousMeasurement = reference;
}

float Regulator::update(float measurement, float dt)
{
    if (!(m_reference > 0.0f))
        return 0.0f;

    ++m_sampleCount;
    m_accumulatedTime += dt;
    m_measurementSum += measurement;

    const float period = 1.0f / m_updateRate;
    const float a = m_accumulatedTime;
    if (a < period)
        return (a * m_lastOutput + m_output * (period - a)) / period;

    float average = static_cast<float>(m_measurementSum / m_sampleCount);
    if (average > m_boostThreshold)
        average *= 1.2f;

    const float err = std::fabs(m_reference - average);
    if (m_errorBand > err) {
        if (m_inBandCount == 0) {
            m_outOfBandCount = 0;
            m_errorSum = 0.0;
            m_outputSum = 0.0;
        }
        ++m_inBandCount;
    } else if (err > m_errorBand + 0.05f * m_reference) {
        if (m_outOfBandCount == 0) {
            m_inBandCount = 0;
            m_errorSum = 0.0;
            m_outputSum = 0.0;
        }
        ++m_outOfBandCount;
    } else {
        m_inBandCount = 0;
        m_outOfBandCount = 0;
    }

    m_errorSum += err;
    m_outputSum += m_output;

    // Three updates in a row inside, or clearly outside, the band re-centre
    // the operating point and restart the PID history.
    if (m_inBandCount > 2) {
        m_errorBand = static_cast<float>(m_errorSum / m_inBandCount);
        m_baseOutput = static_cast<float>(m_outputSum / m_inBandCount);
        m_inBandCount = 0;
        m_writePos = 0;
        m_readPos = 0;
        m_integral = 0.0f;
    }
    if (m_outOfBandCount > 2) {
        m_errorBand = static_cast<float>(m_errorSum / m_outOfBandCount);
        m_baseOutput = static_cast<float>(m_outputSum / m_outOfBandCount);
        m_outOfBandCount = 0;
        m_writePos = 0;
        m_readPos = 0;
        m_integral = 0.0f;
    }

    const float pid = updatePIDRegulator(average, a);

    float output = m_baseOutput - pid;
    if (std::isnan(output) || output < m_minOutput)
        output = m_minOutput;
    else if (output > m_maxOutput)
        output = m_maxOutput;
    m_output = output;

    // While the error is small, changes under 5% of the last output are not applied.
    if (err < 0.05f * m_reference && std::fabs(0.05f * m_lastOutput) > std::fabs(m_output - m_lastOutput))
        m_output = m_lastOutput;

    m_lastOutput = m_output;
    m_sampleCount = 0;
    m_measurementSum = 0.0;
    m_accumulatedTime = 0.0f;
    return m_output;
}

float Regulator::updatePIDRegulator(float measurement, float dt)
{
    const float e = m_reference - measurement;
    m_history[m_writePos] = e * dt;
    m_integral += e * dt;
    m_writePos = (m_writePos + 1) % kHistorySize;
    if (m_writePos == m_readPos) {
        m_integral -= m_history[m_writePos];
        m_readPos = (m_writePos + 1) % kHistorySize;
    }

    // Without elapsed time there is no rate of change to act on.
    const float derivative = dt > 0.0f ? m_Td * (measurement - m_previousMeasurement) / dt : 0.0f;
    const float result = m_K * (e + m_integral / m_Ti + derivative);
    m_previousMeasurement = measurement;
    return result;
}

} // namespace vorn::mox2
