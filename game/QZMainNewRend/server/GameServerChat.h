#pragma once
// What votes and bans of the server game need beside the game server
// itself: the vote record.

#include <map>
#include <string>
#include <vector>

#include "core/math/Vec.h"

namespace vorn::qz {

// One vote: its option range, the ballots by player id and their counts.
class Vote {
public:
    enum VoteType : int { VTMap = 0, VTKick = 1, VTTeamKick = 2 };

    explicit Vote(VoteType type = VTMap) : m_voteType(type) {}

    // A plain record of a received vote event.
    struct VoteStruct {
        int playerId = 0;
        int subject = 0;
        int yes = 0;
        int no = 0;
        int votingTime = 0;
        int messageCode = 0;
        int voteType = 0;
        int needed = 0;
    };

    // Seconds of the precise clock, or of a test's clock.
    using Clock = double (*)();
    static void setClock(Clock clock);
    static double now();

    void issueVote(float duration, int subject, int lowest, int highest, int needed);
    // False when no vote is open or the option is out of range; a player's
    // first ballot stays.
    bool layVote(int playerId, int subject, int option);
    int getPlayerVote(int playerId) const;
    void cancelVote();
    bool voteInProgress() const;
    void sumVotes();
    const std::vector<int>& getVoteCount();
    bool getResult(int& option, int& count);
    void setMajority(float majority) { m_majority = majority; }
    float getMajority() const { return m_majority; }
    void update(float) {}
    // The yes count (option 0) and the no count (option 1).
    int countOf(int option);

    bool m_active = false;
    bool m_enabled = true;
    float m_endTime = -1.0f;
    int m_lowest = 0;
    int m_highest = 1;
    float m_majority = 0.6f;
    std::map<int, int> m_ballots;
    std::vector<int> m_counts;
    bool m_countsValid = false;
    int m_subject = 0;
    VoteType m_voteType = VTMap;
    int m_team = 0;
    int m_needed = 0;
};

} // namespace vorn::qz
