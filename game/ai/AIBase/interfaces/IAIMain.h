#pragma once
// The AI main object as the game, the world and every AI library reach it:
// bots coming and going, the frame update, the time shares and the debug
// switches. Whether the AI runs at all is told by instance being set.

#include <string>

#include "core/math/Vec.h"

namespace vorn::mox2 {
class IFont;
namespace rend {
class IRenderView;
}
namespace world {
class IPlayer;
}
} // namespace vorn::mox2

namespace vorn::qz::ai {

class IAIObject;
class ISAI;
class Information;

class IAIMain {
public:
    IAIMain() { instance = this; }
    virtual ~IAIMain() { instance = nullptr; }
    IAIMain(const IAIMain&) = delete;
    IAIMain& operator=(const IAIMain&) = delete;

    virtual void addNewPlayer(mox2::world::IPlayer* player) = 0;
    // The first queued player, or null.
    virtual mox2::world::IPlayer* popPlayer() = 0;
    virtual bool activateBot(mox2::world::IPlayer* player, int side, const std::string& name) = 0;
    // playerId receives the player of the bot deactivated, -1 for none.
    virtual bool deactivateBot(int& playerId, int side) = 0;
    virtual bool deactivateBot(int playerId) = 0;
    virtual bool isInitialised() = 0;
    virtual void resetGameTime() = 0;
    virtual void tick(float dt) = 0;
    virtual void setSkipFramesDif(int skippedFrames) = 0;
    virtual int skipFramesDif() = 0;
    virtual bool action(float dt) = 0;
    virtual bool getSAIEnable() = 0;
    virtual ISAI* getSAI(int side) = 0;
    virtual void draw(mox2::rend::IRenderView* view) = 0;
    virtual bool isDrawEnabled() = 0;
    virtual void renderStats(mox2::IFont* font, mox2::IFont* smallFont) = 0;
    virtual void renderLODStats(mox2::IFont* font, mox2::IFont* smallFont) = 0;
    virtual bool isRenderStatsEnabled() = 0;
    virtual void updateAIObject(IAIObject* object) = 0;
    virtual bool reset() = 0;
    virtual bool resetLevel() = 0;
    virtual void queueSoundEffect(const mox2::Vec3& position, int sound, int priority) = 0;
    virtual void playSoundEffects(const double& timeLeft) = 0;
    virtual void setQZTAISystemQuotient(double quotient) = 0;
    virtual double qztAISystemQuotient() = 0;
    virtual void setAISystemQuotient(const double& quotient) = 0;
    virtual double getAISystemQuotient() = 0;
    virtual void setPlayerExitedVehicle(IAIObject* vehicle) = 0;
    // A uniform value in (0, 1] from the AI's own generator.
    virtual float getAIRandomValue() = 0;
    virtual bool showAIStats() = 0;
    // By the handle of a knowledge record.
    virtual bool isHumanPlayer(int handle) = 0;
    virtual bool isHumanPlayer(IAIObject* object) = 0;
    virtual bool botIsParachuting(Information* record) = 0;

    static inline IAIMain* instance = nullptr;
};

} // namespace vorn::qz::ai
