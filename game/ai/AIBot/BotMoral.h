#pragma once
// Morale profiles. A profile (BotMoralAdmin) cuts a bot's morale into bands
// by its thresholds; a band (BotMoral) holds modes, each a factor per
// behaviour and whether the bot takes orders, and draws one of them when a
// bot enters the band. Profiles belong to whoever keeps them by name (the
// AI console); bots only refer to them.

namespace vorn::qz::ai {

class BotMain;

class BotMoral {
public:
    // Takes ownership of the three arrays and of every mods array.
    BotMoral(unsigned short count, float* probabilities, float** mods, bool* takingOrders);
    ~BotMoral();
    BotMoral(const BotMoral&) = delete;
    BotMoral& operator=(const BotMoral&) = delete;

    // Draws a mode by the probabilities from the shared generator; the last
    // mode when their running sum never passes the draw.
    void setMode();
    // The selected mode's factors, one per behaviour; null without modes.
    float* getMode() const { return m_count ? m_mods[m_selected] : nullptr; }
    bool isTakingOrders() const { return m_count && m_takingOrders[m_selected]; }
    unsigned short getCount() const { return m_count; }
    unsigned short getSelected() const { return m_selected; }

private:
    float** m_mods;
    bool* m_takingOrders;
    float* m_probabilities;
    unsigned short m_count;
    unsigned short m_selected = 0;
};

class BotMoralAdmin {
public:
    // count bands and count + 1 thresholds; band k covers
    // thresholds[k] <= morale < thresholds[k + 1]. Takes ownership.
    BotMoralAdmin(unsigned short count, BotMoral** bands, float* thresholds);
    ~BotMoralAdmin();
    BotMoralAdmin(const BotMoralAdmin&) = delete;
    BotMoralAdmin& operator=(const BotMoralAdmin&) = delete;

    // Places the bot's morale in a band (clamping it at the top threshold)
    // and, when the band changed, draws the band's mode and hands the bot
    // its factors and order taking.
    void moralUpdate(BotMain* bot);

    unsigned short getCount() const { return m_count; }
    BotMoral* getBand(unsigned short band) const { return m_bands[band]; }

private:
    unsigned short m_count;
    BotMoral** m_bands;
    float* m_thresholds;
};

} // namespace vorn::qz::ai
