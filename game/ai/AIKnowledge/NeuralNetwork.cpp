/*
 * Runs small feed-forward networks and trains them by back-propagation. EBPTNet hands an input
 * array through its layers in order; each layer writes its results into its own output buffer, and
 * that buffer is the next layer's input. A layer gets its results either straight from the curve,
 * from neurons it owns, or from neurons fed by dendrite trees. Training runs such a forward pass
 * first, then walks the layers backwards using the buffers that pass left behind. Layers own their
 * weight matrices, and the net owns its layers.
 */
#include "game/ai/AIKnowledge/NeuralNetwork.h"

#include "core/math/Random.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"

#include <algorithm>

namespace vorn::qz::ai {

namespace {

float drawUniform() { return mox2::uniformFromRaw(mox2::Rand.getRaw()); }

// Rows are allocated one by one and start at zero. Release the result through freeMatrix with the
// same row count.
float** newMatrix(int rows, int columns)
{
    auto** m = new float*[rows];
    for (int i = 0; i < rows; ++i)
        m[i] = new float[columns]();
    return m;
}

void freeMatrix(float** m, int rows)
{
    if (!m)
        return;
    for (int i = 0; i < rows; ++i)
        delete[] m[i];
    delete[] m;
}

float weightedSum(const float* row, const float* in, int inputs)
{
    float sum = 0.0f;
    for (int j = 0; j < inputs; ++j)
        sum += in[j] * row[j];
    return sum;
}

// Outputs that start as, or are set with, the neurons' own levels.
void showLevels(const std::vector<Neuron*>& neurons, float* outputs)
{
    for (std::size_t i = 0; i < neurons.size(); ++i)
        outputs[i] = neurons[i]->getExcitationLevel();
}

// Writes neuron and output buffer together, so that the two keep showing the same level.
void setLevels(const std::vector<Neuron*>& neurons, float* outputs, const float* values)
{
    for (std::size_t i = 0; i < neurons.size(); ++i) {
        neurons[i]->mExcitationLevel = values[i];
        outputs[i] = values[i];
    }
}

} // namespace

// ------------------------------------------------------------------ dendrites

DendriteSimple::DendriteSimple(BasicNeuralUnit* unit) : m_unit(unit) {}
// Reads the unit's present level without making it compute again; no unit counts as 0.
float DendriteSimple::computeExcitation() { return m_unit ? m_unit->getExcitationLevel() : 0.0f; }
float DendriteSimple::getExcitationLevel() { return m_unit ? m_unit->getExcitationLevel() : 0.0f; }

DendriteMerging::DendriteMerging(BasicNeuralUnit* a, BasicNeuralUnit* b) : m_a(a), m_b(b) {}
// Makes both units compute, so a delayed unit underneath moves on one step with each call. Neither
// unit may be null.
float DendriteMerging::computeExcitation() { return m_a->computeExcitation() + m_b->computeExcitation(); }
float DendriteMerging::getExcitationLevel() { return m_a->getExcitationLevel() + m_b->getExcitationLevel(); }

// A delay below 1 still gets one slot, because the ring index is taken modulo the size.
DendriteDelayed::DendriteDelayed(BasicNeuralUnit* unit, int delay)
    : m_unit(unit), m_ring(static_cast<std::size_t>(std::max(delay, 1)), 0.0f)
{
}

// Stores the new value, steps on, and returns the oldest slot. With three slots, the first call
// writes slot 0 and returns the zero in slot 1; the third writes slot 2 and returns slot 0, the
// first call's value. With one slot the new value comes straight back.
float DendriteDelayed::computeExcitation()
{
    if (!m_unit)
        return 0.0f;
    m_ring[m_position] = m_unit->computeExcitation();
    m_position = (m_position + 1) % static_cast<int>(m_ring.size());
    return m_ring[m_position];
}

float DendriteDelayed::getExcitationLevel() { return m_ring[m_position]; }

// -------------------------------------------------------------------- neurons

NeuronBasic::NeuronBasic(float level) : Neuron(level) {}

float NeuronBasic::computeExcitation(float input)
{
    // Shifts the input so that -1 to 1 covers 0 to 1 on the curve; an input of 0 is looked up at
    // 0.5.
    mExcitationLevel = SCurve::calculate(0.5f * input + 0.5f);
    return mExcitationLevel;
}

// ----------------------------------------------------------------- DTreeMatrix

DTreeMatrix::DTreeMatrix(int count, BasicNeuralUnit** units, float state)
    : m_units(units, units + count), m_weights(new float[count]), m_state(state)
{
    for (int i = 0; i < count; ++i)
        m_weights[i] = drawUniform() - 0.5f;
}

// Takes over the weights array, which must come from new[] and hold count entries. The units are
// only referred to and must outlive the tree.
DTreeMatrix::DTreeMatrix(int count, BasicNeuralUnit** units, float* weights, float state)
    : m_units(units, units + count), m_weights(weights), m_state(state)
{
}

DTreeMatrix::~DTreeMatrix() { delete[] m_weights; }

float DTreeMatrix::updateInput()
{
    float sum = 0.0f;
    for (std::size_t i = 0; i < m_units.size(); ++i)
        sum += m_units[i]->getExcitationLevel() * m_weights[i];
    m_state = sum;
    return m_state;
}

// ----------------------------------------------------------------- NeuronLayer

NeuronLayer::NeuronLayer(int count, int inputs, float** weights, float scale, float offset)
    : mCount(count), mInputs(inputs), mWeights(weights), m_outputs(new float[count]())
{
    // A matrix passed in is adopted, and scale and offset then go unused. Otherwise a random one
    // is made: with scale 0.2 and offset -0.1, a draw of 0.5 gives a weight of 0.
    if (mWeights)
        return;
    mWeights = newMatrix(count, inputs);
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < inputs; ++j)
            mWeights[i][j] = drawUniform() * scale + offset;
}

NeuronLayer::~NeuronLayer()
{
    freeMatrix(mWeights, mCount);
    delete[] m_outputs;
}

// Frees the old matrix and adopts w, which must be a different one with mCount separately
// allocated rows of at least mInputs entries.
void NeuronLayer::setWeights(float** w)
{
    freeMatrix(mWeights, mCount);
    mWeights = w;
}

void NeuronLayer::add(const NeuronLayer& other) { add(other.mCount, other.mInputs, other.mWeights); }

// A larger matrix is accepted and its surplus ignored; a smaller or null one leaves the weights
// unchanged.
void NeuronLayer::add(int count, int inputs, float** w)
{
    if (count < mCount || inputs < mInputs || !w)
        return;
    for (int i = 0; i < mCount; ++i)
        for (int j = 0; j < mInputs; ++j)
            mWeights[i][j] += w[i][j];
}

void NeuronLayer::multiply(const NeuronLayer& other) { multiply(other.mCount, other.mInputs, other.mWeights); }

// Multiplies entry by entry; this is not a matrix product.
void NeuronLayer::multiply(int count, int inputs, float** w)
{
    if (count < mCount || inputs < mInputs || !w)
        return;
    for (int i = 0; i < mCount; ++i)
        for (int j = 0; j < mInputs; ++j)
            mWeights[i][j] *= w[i][j];
}

// ------------------------------------------------------------ NLayerAggregate

NLayerAggregate::NLayerAggregate(int count, int inputs) : NeuronLayer(count, inputs, nullptr, 0.2f, -0.1f)
{
    // The last output is held at 1 as a constant input for the next layer, and is set here so that
    // it holds before the first pass.
    if (mCount > 0)
        m_outputs[mCount - 1] = 1.0f;
}

NLayerAggregate::NLayerAggregate(int count, int inputs, float** weights)
    : NeuronLayer(count, inputs, weights, 0.0f, 0.0f)
{
    if (mCount > 0)
        m_outputs[mCount - 1] = 1.0f;
}

float* NLayerAggregate::computeExcitation(const float* in)
{
    // Stops one short: with four outputs, 0 to 2 are computed and the last weight row is not used.
    for (int i = 0; i + 1 < mCount; ++i)
        m_outputs[i] = SCurve::calculate(weightedSum(mWeights[i], in, mInputs));
    if (mCount > 0)
        m_outputs[mCount - 1] = 1.0f;
    return m_outputs;
}

void NLayerAggregate::setExcitationLevel(float* values)
{
    for (int i = 0; i + 1 < mCount; ++i)
        m_outputs[i] = values[i];
    if (mCount > 0)
        m_outputs[mCount - 1] = 1.0f;
}

// ----------------------------------------------------------- NLayerIndividual

NLayerIndividual::NLayerIndividual(int count, int inputs, Neuron** neurons)
    : NeuronLayer(count, inputs, nullptr, 1.0f, -0.5f), m_neurons(neurons, neurons + count)
{
    showLevels(m_neurons, m_outputs);
}

NLayerIndividual::NLayerIndividual(int count, int inputs, float** weights, Neuron** neurons)
    : NeuronLayer(count, inputs, weights, 0.0f, 0.0f), m_neurons(neurons, neurons + count)
{
    showLevels(m_neurons, m_outputs);
}

NLayerIndividual::~NLayerIndividual()
{
    // The neurons passed to the constructor belong to the layer, though the array that carried
    // them does not.
    for (Neuron* n : m_neurons)
        delete n;
}

float* NLayerIndividual::computeExcitation(const float* in)
{
    for (int i = 0; i < mCount; ++i)
        m_outputs[i] = m_neurons[i]->computeExcitation(weightedSum(mWeights[i], in, mInputs));
    return m_outputs;
}

void NLayerIndividual::setExcitationLevel(float* values)
{
    setLevels(m_neurons, m_outputs, values);
}

// ------------------------------------------------------------ NLayerDendrites

NLayerDendrites::NLayerDendrites(int count, DendriteTree** trees, Neuron** neurons)
    : NeuronLayer(count, 0, nullptr, 0.0f, 0.0f), m_trees(trees, trees + count), m_neurons(neurons, neurons + count)
{
    showLevels(m_neurons, m_outputs);
}

NLayerDendrites::~NLayerDendrites()
{
    for (DendriteTree* t : m_trees)
        delete t;
    for (Neuron* n : m_neurons)
        delete n;
}

float* NLayerDendrites::computeExcitation(const float*)
{
    // The input array is ignored; each neuron is fed the state its tree reports. With zero inputs
    // the layer has no weights to train.
    for (int i = 0; i < mCount; ++i)
        m_outputs[i] = m_neurons[i]->computeExcitation(m_trees[i]->getState());
    return m_outputs;
}

void NLayerDendrites::setExcitationLevel(float* values)
{
    setLevels(m_neurons, m_outputs, values);
}

// -------------------------------------------------------------------- EBPTNet

EBPTNet::~EBPTNet()
{
    for (NeuronLayer* l : m_layers)
        delete l;
}

// A layer fits only if its output count equals the front layer's input count. On false the caller
// still owns it; on true the net deletes it.
bool EBPTNet::addLayerFirst(NeuronLayer* l)
{
    if (!m_layers.empty() && l->mCount != m_layers.front()->mInputs)
        return false;
    m_layers.push_front(l);
    mMaxCount = std::max(mMaxCount, l->mCount);
    return true;
}

bool EBPTNet::addLayerLast(NeuronLayer* l)
{
    if (!m_layers.empty() && l->mInputs != m_layers.back()->mCount)
        return false;
    m_layers.push_back(l);
    // The widest layer sets the size of the delta buffers used in training.
    mMaxCount = std::max(mMaxCount, l->mCount);
    return true;
}

// The result is the last layer's own buffer, overwritten by the next pass; a net without layers
// returns in itself.
float* EBPTNet::computeExcitation(float* in)
{
    float* values = in;
    for (NeuronLayer* l : m_layers)
        values = l->computeExcitation(values);
    return values;
}

// Does one training step and returns the summed error from before the weights change. The errors
// array needs a slot for each output of the last layer; without layers it is left untouched.
float EBPTNet::errorBackPropagate(float* in, float* target, float rate, float* errors)
{
    if (m_layers.empty())
        return 0.0f;
    const float* o = computeExcitation(in);
    NeuronLayer* last = m_layers.back();
    float total = 0.0f;
    std::vector<float> deltas(static_cast<std::size_t>(mMaxCount));
    std::vector<float> before(static_cast<std::size_t>(mMaxCount));
    for (int i = 0; i < last->mCount; ++i) {
        const float diff = o[i] - target[i];
        errors[i] = 0.5f * diff * diff;
        total += errors[i];
        // For output 0.8 and target 1 the error is 0.02 and the delta 0.8 * 0.2 * 0.2 = 0.032. The
        // delta is positive when the output is too low, so it is added to the weights. An output
        // held at 1 gets delta 0, which leaves its row alone.
        deltas[i] = o[i] * (1.0f - o[i]) * (target[i] - o[i]);
    }
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it) {
        NeuronLayer* k = *it;
        auto previous = std::next(it);
        const bool first = previous == m_layers.rend();
        const float* x = first ? in : (*previous)->getExcitationLevel();
        for (int i = 0; i < k->mCount; ++i)
            for (int j = 0; j < k->mInputs; ++j)
                k->mWeights[i][j] += rate * deltas[i] * x[j];
        // The net's input needs no deltas, and it may be wider than the buffers, which are sized
        // by layer outputs only.
        if (first)
            break;
        for (int j = 0; j < k->mInputs; ++j) {
            float sum = 0.0f;
            for (int i = 0; i < k->mCount; ++i)
                sum += deltas[i] * k->mWeights[i][j];
            before[j] = x[j] * (1.0f - x[j]) * sum;
        }
        // The deltas just found belong to the layer before, which is handled next; the old buffer
        // is reused for its results.
        deltas.swap(before);
    }
    return total;
}

} // namespace vorn::qz::ai
