#pragma once
// The influence map of one side: squares over the level's ground plane,
// rebuilt again and again in time slices from every record the side knows.
// Each rebuild gives per square a temperature tree, the scalar grids
// (temperature, static temperature, control, security, friendly and hostile
// strength), a status, and the side's and the enemy's world-state vectors,
// which the side's strategic AI completes before the rebuild becomes
// current. Every product exists twice: readers see the last complete
// rebuild (the current buffer) while the other one is built. Each record
// entered keeps what it added to its square's temperature, for the
// strategic areas to sum.
//
// Square (x, y) is cell y x width + x of every grid; x runs along world X,
// y along world Z. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Vec.h"
#include "game/ai/AIKnowledge/IAIInformationGrid.h"
#include "game/ai/AIStrategicMap/ScalarMap.h"
#include "game/ai/AIStrategicMap/TemperatureTree.h"

namespace vorn::qz::ai {

class ISAI;
class Information;

class SAIMapSquare {
public:
    TemperatureTree& getTemperatureTree() { return m_tree; }
    const TemperatureTree& getTemperatureTree() const { return m_tree; }

private:
    TemperatureTree m_tree;
};

// Where the time-sliced rebuild stands.
struct SAIMapUpdateState {
    int stage = 0;
    // The row or handle position the stage resumes at; -1 inside a
    // smoothing stage once only the border is left.
    int progress = 0;
    std::vector<std::uint32_t> handles;
    // Records with a unit view per square, of the side and of its enemies;
    // they wrap after 255. Alive from stage 5 (6) to the end of a rebuild.
    std::unique_ptr<std::uint8_t[]> friendlyUnitCounts;
    std::unique_ptr<std::uint8_t[]> hostileUnitCounts;
};

// Accepts the records that are hardly to be trusted any more; stage 4
// takes them out of the side's own grids.
class SecurityPredicate final : public IAIInformationGridPredicate {
public:
    bool includeInformation(Information* information) override;
};

class SAIMap {
public:
    static constexpr int kStates = 49;
    // The rebuild runs stages 0 to 24.
    static constexpr int kStages = 25;

    // Null modifiers select weights of 1 everywhere.
    SAIMap(int side, int dimX, int dimY, mox2::Vec2 worldMin, mox2::Vec2 worldMax,
           TemperatureTreeModifiers* modifiers);
    SAIMap(const SAIMap&) = delete;
    SAIMap& operator=(const SAIMap&) = delete;
    ~SAIMap();

    int getSide() const { return m_side; }
    int getMapDimensionX() const { return m_dimX; }
    int getMapDimensionY() const { return m_dimY; }
    float getSquareXSize() const { return m_squareXSize; }
    float getSquareYSize() const { return m_squareYSize; }
    float getSquareBoundingCircleRadius() const { return m_squareBoundingCircleRadius; }
    float getSquareArea() const { return m_squareArea; }
    const TemperatureTreeModifiers* getTemperatureTreeModifiers() const { return m_modifiers; }
    // Null selects the weights of 1.
    void setTemperatureTreeModifiers(const TemperatureTreeModifiers* modifiers);
    float setFastThreshold(float threshold) { return m_fastThreshold = threshold; }
    float getFastThreshold() const { return m_fastThreshold; }
    // A map keeps the dimensions it was built with.
    void setMapDimensionX(int) {}
    void setMapDimensionY(int) {}

    // The square of a position; false when it lies outside the map (also
    // when the map spans no width or the position is not finite, with x and
    // y -1 then).
    bool getSquareId(int& x, int& y, const mox2::Vec3& position) const;
    // The centre of square id.
    mox2::Vec2 getCoordFromSquareId(int id) const;

    // Advances the rebuild until the deadline, now + budget x 1,000,000
    // milliseconds for a budget in seconds; true once a rebuild is complete
    // and current.
    bool update(ISAI* sai, float budget);
    // Enters one record into buffer.
    void updateInformation(Information* info, ISAI* sai, int buffer);
    // Every entry 0, then Security and UnitConstant 1.
    static void clearStates(float* friendly, float* hostile);

    int getCurrentBuffer() const { return m_currentBuffer; }
    const SAIMapUpdateState& getUpdateState() const { return m_updateState; }
    // The world-state vectors of the current buffer.
    const float* getFriendlyStates() const { return m_friendlyStates[m_currentBuffer].get(); }
    const float* getHostileStates() const { return m_hostileStates[m_currentBuffer].get(); }
    float* getFriendlyStates(int buffer) { return m_friendlyStates[buffer & 1].get(); }
    float* getHostileStates(int buffer) { return m_hostileStates[buffer & 1].get(); }

    const ScalarMap& getTemperatureMap(int buffer) const { return *m_temperatureMaps[buffer & 1]; }
    const ScalarMap& getStaticTemperatureMap(int buffer) const { return *m_staticTemperatureMaps[buffer & 1]; }
    const ScalarMap& getControlMap(int buffer) const { return *m_controlMaps[buffer & 1]; }
    const ScalarMap& getSecurityMap(int buffer) const { return *m_securityMaps[buffer & 1]; }
    const ScalarMap& getFriendlyStrengthMap(int buffer) const { return *m_friendlyStrengthMaps[buffer & 1]; }
    const ScalarMap& getHostileStrengthMap(int buffer) const { return *m_hostileStrengthMaps[buffer & 1]; }
    const StatusMap& getStatusMap(int buffer) const { return *m_statusMaps[buffer & 1]; }
    StatusMap& getStatusMap(int buffer) { return *m_statusMaps[buffer & 1]; }
    const SAIMapSquare& getSquare(int buffer, int index) const { return m_squares[buffer & 1][index]; }

private:
    int cells() const { return m_dimX * m_dimY; }
    // One stage; false when the deadline stopped it.
    bool runStage(ISAI* sai, int b, std::uint64_t deadline);
    // The rows of a stage from progress on, each by row(y).
    template <class Row>
    bool rows(std::uint64_t deadline, Row row);
    bool informationPass(ISAI* sai, int b, std::uint64_t deadline);
    void enterWithSecondaries(Information* info, float security, ISAI* sai, int b);
    // updateInformation with the record's security as read just before.
    void updateInformation(Information* info, float security, ISAI* sai, int buffer);
    void gather(int side, IAIInformationGridPredicate* remove);
    void newStatuses(int b, int y);

    int m_side;
    int m_dimX;
    int m_dimY;
    mox2::Vec2 m_worldMin;
    mox2::Vec2 m_worldMax;
    float m_squareXSize;
    float m_squareYSize;
    float m_squareArea;
    float m_squareBoundingCircleRadius;
    std::unique_ptr<float[]> m_friendlyStates[2];
    std::unique_ptr<float[]> m_hostileStates[2];
    float m_fastThreshold;
    int m_currentBuffer = 0;
    std::unique_ptr<ScalarMap> m_controlMaps[2];
    std::unique_ptr<ScalarMap> m_temperatureMaps[2];
    std::unique_ptr<ScalarMap> m_staticTemperatureMaps[2];
    std::unique_ptr<ScalarMap> m_friendlyStrengthMaps[2];
    std::unique_ptr<ScalarMap> m_hostileStrengthMaps[2];
    std::unique_ptr<ScalarMap> m_scratchMap;
    std::unique_ptr<StatusMap> m_statusMaps[2];
    std::unique_ptr<SAIMapSquare[]> m_squares[2];
    std::unique_ptr<ScalarMap> m_securityMaps[2];
    SAIMapUpdateState m_updateState;
    const TemperatureTreeModifiers* m_modifiers;
};

} // namespace vorn::qz::ai
