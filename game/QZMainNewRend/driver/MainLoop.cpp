// One frame of the server: due ticks, per-frame polling of the file layer,
// the pending remote console line, the event log's flush, the stop requests
// and the frame pacing that holds the loop to the frame rate limit.

#include <algorithm>

#include "console/Console.h"
#include "core/math/RenderView.h"
#include "core/module/Optimize.h"
#include "engine/geometry/faces/IStandardMesh.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/templates/ObjectTemplate.h"
#include "game/objects/services/IGame.h"
#include "net/replication/GameNetworked.h"
#include "game/QZMainNewRend/driver/MultiplayerLobby.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/QZMainNewRend/driver/StatusMonitor.h"
#include "game/QZMainNewRend/server/EventLogger.h"
#include "io/files/FileChangeManager.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"

namespace vorn::qz {

bool Setup::mainLoop()
{
    if (m_quitRequested)
        return false;
    if (m_multiplayerLobby)
        m_multiplayerLobby->update();
    updateInputs();
    if (game)
        updateGame();
    if (mox2::io::fileManager)
        mox2::io::fileManager->update();
    if (mox2::io::fileChangeManager)
        mox2::io::fileChangeManager->update();
    updateConsole();
    updateStandard();
    if (m_pauseRequested)
        toggleGamePause(m_pauseValue);
    serveRemoteAdmin();
    if (m_eventLogger)
        m_eventLogger->flushIfDue();
    if (m_statusMonitor) {
        m_statusMonitor->update();
        if (!m_quitRequested && m_statusMonitor->quit_p())
            m_quitRequested = true;
    }
    if (signalled_p != 0)
        m_quitRequested = true;
    pace();
    m_awaitingFirstFrame = false;
    return !m_quitRequested;
}

void Setup::updateGame()
{
    feedOptimize();
    // Precaching only while the game is not playing.
    const bool playing = static_cast<int>(game->getGameStatus()) == kStatusPlaying;
    mox2::world::ObjectTemplate::allowPrecaching = !playing;
    mox2::geom::IStandardMeshTemplate::allowPrecaching = !playing;
    const double start = m_clock->now();
    // A game server runs every frame, mostly without due ticks, so that it
    // receives and sends between ticks.
    if (m_ticksDue > 0 || game->queryInterface(IID_IGameServer)) {
        game->update(m_ticksDue, m_tickLength);
        ::g_phyUpdateTime = static_cast<float>(m_clock->now() - start);
    }
    if (static_cast<int>(game->getGameStatus()) != kStatusNoSimulation && mox2::world::objectManager)
        mox2::world::objectManager->handleFrameUpdates(m_frameTime);
}

void Setup::feedOptimize()
{
    mox2::Optimize& record = *mox2::optimize;
    record.m_isClient = m_gameMode == GMClient ? 1 : 0;
    if (const mox2::rend::IRenderView* view = mox2::rend::renderView) {
        record.m_viewerPosition = view->getTransformation().getPosition();
        record.m_viewDistance = view->getViewDistance() * record.m_distanceScale;
    }
}

void Setup::setFrameRateLimit(float framesPerSecond)
{
    m_frameRateLimit = framesPerSecond;
    m_frameRateLimitPeriod = 1.0f / framesPerSecond;
}

namespace {

// A limit of 0 or below (or not a number) leaves frames unpaced; a limit
// too small for a frame to wait on still wakes the loop once a second.
double pacingPeriod(float limit)
{
    constexpr double kLongestPeriod = 1.0;
    if (!(limit > 0.0f))
        return 0.0;
    return std::min(1.0 / static_cast<double>(limit), kLongestPeriod);
}

} // namespace

void Setup::pace()
{
    const double period = pacingPeriod(m_frameRateLimit);
    const double last = m_lastFrameEnd;
    const double t1 = m_clock->now();
    double frameEnd = t1;
    if (m_dedicatedServer) {
        const double t2 = m_clock->now();
        m_frameTimeHistory[m_frameTimeHistoryIndex] = m_frameTime;
        m_frameTimeHistoryIndex = (m_frameTimeHistoryIndex + 1) % m_frameTimeHistorySize;
        m_busyRatioHistory[m_busyRatioHistoryIndex] = static_cast<float>((t2 - last) / m_tickLength);
        m_busyRatioHistoryIndex = (m_busyRatioHistoryIndex + 1) % static_cast<int>(m_busyRatioHistory.size());

        const double deadline = last + period;
        if (deadline > t1) {
            // One sleep to the deadline on the monotonic clock; an idle
            // server spends the rest of the period asleep, not spinning.
            m_clock->sleepUntil(deadline);
            frameEnd = m_clock->now();
            // The timer wakes a little late; within a tenth of the period the
            // frame still ends on its deadline, so frames keep to the period
            // instead of drifting by that lateness every frame.
            if (frameEnd < deadline + 0.1 * period)
                frameEnd = deadline;
        }
    }
    m_frameTime = static_cast<float>(frameEnd - last);
    m_lastFrameEnd = frameEnd;
}

bool Setup::updateInputs()
{
    if (!m_tickClockStarted) {
        m_tickClock = m_clock->now();
        m_tickClockStarted = true;
    }
    m_ticksDue = 0;
    double elapsed = m_clock->now() - m_tickClock;
    const double tick = m_tickLength;
    if (tick > 0.0) {
        while (elapsed - tick >= 0.0) {
            elapsed -= tick;
            m_tickClock += tick;
            ++m_ticksDue;
        }
    }
    return true;
}

void Setup::updateConsole()
{
    if (!m_remoteConsoleLinePending)
        return;
    m_remoteConsoleLinePending = false;
    if (mox2::io::remoteConsole)
        mox2::io::remoteConsole->setCurrentLine(m_remoteConsoleLine);
}

void Setup::setRemoteConsoleCurrentLine(const std::string& line)
{
    m_remoteConsoleLine = line;
    m_remoteConsoleLinePending = true;
}

} // namespace vorn::qz
