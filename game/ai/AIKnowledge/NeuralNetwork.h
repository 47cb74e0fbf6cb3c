#pragma once
// A small toolkit of neural-network parts: units carrying an excitation
// level, dendrites feeding one unit's level to another (directly, merged or
// delayed), neurons with an S-shaped response, weighted layers and a layered
// network trained by error back-propagation. Self-contained; the bots do not
// use it. Random initial weights come from the shared generator Rand.
//
// Arrays handed in for the parts to own (weights, weight matrices) must come
// from new[]; arrays of unit pointers are copied, the units stay the
// caller's unless a class says it owns them.

#include <list>
#include <vector>

namespace vorn::qz::ai {

class BasicNeuralUnit {
public:
    virtual ~BasicNeuralUnit() = default;
    virtual float computeExcitation() = 0;
    virtual float getExcitationLevel() = 0;
};

class Dendrite : public BasicNeuralUnit {};

// Passes a unit's level on (0 without a unit).
class DendriteSimple : public Dendrite {
public:
    explicit DendriteSimple(BasicNeuralUnit* unit);
    float computeExcitation() override;
    float getExcitationLevel() override;

private:
    BasicNeuralUnit* m_unit;
};

// The sum of two units.
class DendriteMerging : public Dendrite {
public:
    DendriteMerging(BasicNeuralUnit* a, BasicNeuralUnit* b);
    float computeExcitation() override;
    float getExcitationLevel() override;

private:
    BasicNeuralUnit* m_a;
    BasicNeuralUnit* m_b;
};

// A unit's value comes back delay - 1 computations after it was stored (at
// once for a delay of 1 or less).
class DendriteDelayed : public Dendrite {
public:
    DendriteDelayed(BasicNeuralUnit* unit, int delay);
    float computeExcitation() override;
    float getExcitationLevel() override;

private:
    BasicNeuralUnit* m_unit;
    std::vector<float> m_ring;
    int m_position = 0;
};

class Neuron : public BasicNeuralUnit {
public:
    explicit Neuron(float level) : mExcitationLevel(level) {}
    virtual int getType() = 0;
    virtual float computeExcitation(float input) = 0;
    // Without an input a neuron keeps its level.
    float computeExcitation() override { return mExcitationLevel; }
    float getExcitationLevel() override { return mExcitationLevel; }

    float mExcitationLevel;
};

// S(0.5 x + 0.5): input 0 answers 0.5.
class NeuronBasic : public Neuron {
public:
    explicit NeuronBasic(float level);
    int getType() override { return 0; }
    float computeExcitation(float input) override;
    using Neuron::computeExcitation;
};

class DendriteTree {
public:
    virtual ~DendriteTree() = default;
    virtual float updateInput() = 0;
    virtual float getState() = 0;
};

// The weighted sum of the units' levels.
class DTreeMatrix : public DendriteTree {
public:
    // Random weights in (-0.5, 0.5].
    DTreeMatrix(int count, BasicNeuralUnit** units, float state);
    // Takes over weights (count floats).
    DTreeMatrix(int count, BasicNeuralUnit** units, float* weights, float state);
    ~DTreeMatrix() override;
    DTreeMatrix(const DTreeMatrix&) = delete;
    DTreeMatrix& operator=(const DTreeMatrix&) = delete;

    float updateInput() override;
    float getState() override { return m_state; }

private:
    std::vector<BasicNeuralUnit*> m_units;
    float* m_weights;
    float m_state;
};

class NeuronLayer {
public:
    virtual ~NeuronLayer();
    NeuronLayer(const NeuronLayer&) = delete;
    NeuronLayer& operator=(const NeuronLayer&) = delete;

    virtual int getType() = 0;
    // The layer's outputs for in (mInputs values).
    virtual float* computeExcitation(const float* in) = 0;
    virtual float* getExcitationLevel() { return m_outputs; }
    virtual void setExcitationLevel(float* values) = 0;

    // Frees the current matrix and takes over w.
    void setWeights(float** w);
    // Element by element over this layer's mCount x mInputs; a given matrix
    // smaller than that changes nothing.
    void add(const NeuronLayer& other);
    void add(int count, int inputs, float** w);
    void multiply(const NeuronLayer& other);
    void multiply(int count, int inputs, float** w);

    int mCount;
    int mInputs;
    float** mWeights; // mCount rows of mInputs floats

protected:
    // weights null: a matrix of random u * scale + offset, u in (0, 1].
    NeuronLayer(int count, int inputs, float** weights, float scale, float offset);

    float* m_outputs;
};

// Neurons of the S curve over the weighted inputs; the last neuron is a bias
// whose output is always 1.
class NLayerAggregate : public NeuronLayer {
public:
    NLayerAggregate(int count, int inputs);
    NLayerAggregate(int count, int inputs, float** weights);
    int getType() override { return 0; }
    float* computeExcitation(const float* in) override;
    void setExcitationLevel(float* values) override;
};

// Each output is its own neuron's response to its weighted inputs. Owns the
// neurons.
class NLayerIndividual : public NeuronLayer {
public:
    NLayerIndividual(int count, int inputs, Neuron** neurons);
    NLayerIndividual(int count, int inputs, float** weights, Neuron** neurons);
    ~NLayerIndividual() override;
    int getType() override { return 1; }
    float* computeExcitation(const float* in) override;
    void setExcitationLevel(float* values) override;

private:
    std::vector<Neuron*> m_neurons;
};

// Each output is its neuron's response to its dendrite tree's state; the
// input is not read. Owns the trees and the neurons.
class NLayerDendrites : public NeuronLayer {
public:
    NLayerDendrites(int count, DendriteTree** trees, Neuron** neurons);
    ~NLayerDendrites() override;
    int getType() override { return 2; }
    float* computeExcitation(const float* in) override;
    void setExcitationLevel(float* values) override;

private:
    std::vector<DendriteTree*> m_trees;
    std::vector<Neuron*> m_neurons;
};

// Layers from the input side on, trained by error back-propagation.
class EBPTNet {
public:
    EBPTNet() = default;
    ~EBPTNet();
    EBPTNet(const EBPTNet&) = delete;
    EBPTNet& operator=(const EBPTNet&) = delete;

    // Refused (false, not adopted) when l does not fit the neighbour layer.
    bool addLayerFirst(NeuronLayer* l);
    bool addLayerLast(NeuronLayer* l);
    // The last layer's outputs; in itself for an empty network.
    float* computeExcitation(float* in);
    // One training step towards target; errors gets each output's half
    // squared error, the answer is their sum (0 for an empty network).
    float errorBackPropagate(float* in, float* target, float rate, float* errors);

    const std::list<NeuronLayer*>& getLayers() const { return m_layers; }
    int getMaxCount() const { return mMaxCount; }

private:
    std::list<NeuronLayer*> m_layers;
    int mMaxCount = 0;
};

} // namespace vorn::qz::ai
