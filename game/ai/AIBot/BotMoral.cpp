/*
 * Sorts a bot's morale into a band, draws one of that band's modes by weighted chance and hands
 * the mode's factors and order taking to the bot. The draw happens only when the band differs from
 * the one the bot holds, so a mode lasts while morale stays within its band. A profile deletes its
 * bands, and a band its arrays.
 */
#include "game/ai/AIBot/BotMoral.h"

#include "core/math/Random.h"
#include "game/ai/AIBot/BotMain.h"

namespace vorn::qz::ai {

BotMoral::BotMoral(unsigned short count, float* probabilities, float** mods, bool* takingOrders)
    : m_mods(mods), m_takingOrders(takingOrders), m_probabilities(probabilities), m_count(count)
{
}

BotMoral::~BotMoral()
{
    delete[] m_probabilities;
    delete[] m_takingOrders;
    if (m_mods)
        for (unsigned short i = 0; i < m_count; ++i)
            delete[] m_mods[i];
    delete[] m_mods;
}

void BotMoral::setMode()
{
    // Drawn before the check for no modes, so an empty band advances the shared generator too.
    // Probabilities 0.5, 0.3, 0.2 and a draw of 0.6 give sums 0.5, then 0.8, and so mode 1.
    const float u = mox2::uniformFromRaw(mox2::Rand.getRaw());
    if (m_count == 0)
        return;
    float sum = 0.0f;
    for (unsigned short i = 0; i < m_count; ++i) {
        sum += m_probabilities[i];
        if (sum > u) {
            m_selected = i;
            return;
        }
    }
    m_selected = static_cast<unsigned short>(m_count - 1);
}

BotMoralAdmin::BotMoralAdmin(unsigned short count, BotMoral** bands, float* thresholds)
    : m_count(count), m_bands(bands), m_thresholds(thresholds)
{
}

BotMoralAdmin::~BotMoralAdmin()
{
    if (m_bands)
        for (unsigned short i = 0; i < m_count; ++i)
            delete m_bands[i];
    delete[] m_bands;
    delete[] m_thresholds;
}

void BotMoralAdmin::moralUpdate(BotMain* bot)
{
    // A profile without bands has nothing to hand out.
    if (m_count == 0)
        return;
    const float v = bot->getPresentMoral();
    int band = -1;
    if (v < m_thresholds[0]) {
        band = 0;
    } else {
        for (int k = 1; k <= m_count; ++k)
            if (v < m_thresholds[k]) {
                band = k - 1;
                break;
            }
        if (band < 0) {
            // No threshold lies above the morale: with 0, 50, 100 a morale of 120 becomes 100 and
            // falls in band 1.
            bot->setMoral(m_thresholds[m_count]);
            band = m_count - 1;
        }
    }
    if (band == bot->getMode())
        return;
    BotMoral* moral = m_bands[band];
    moral->setMode();
    bot->setCurrentMoralMods(moral->getMode());
    bot->setTakingOrders(moral->isTakingOrders());
    bot->calculateMods();
    bot->setMode(static_cast<unsigned char>(band));
}

} // namespace vorn::qz::ai
