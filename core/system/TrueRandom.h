#pragma once
// Random bytes from the operating system, for cipher keys and challenge
// numbers of the network library. A caller whose draw fails must not use
// the buffer (refuse to make the key or challenge).

namespace vorn {

class TrueRandom {
public:
    // Prepares the source: opens "/dev/random" once, and only where the
    // kernel's random call is missing.
    static void init();
    // Fills all count bytes; false when the system cannot give them (the
    // buffer is then unusable).
    static bool random(unsigned char* buffer, int count);
    // Uniform in [0, 1); 0 when the system cannot give random bits.
    static float random();
};

} // namespace vorn
