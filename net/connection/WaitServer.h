#pragma once
// Waits, frame by frame, until a game server at an address answers a
// server-information request or a time limit runs out. Nothing in the
// dedicated server waits so; the component is part of the client library.

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::network {
class ISocket;
}

namespace vorn::qz {

class WaitServer {
public:
    enum Result : int32_t { Waiting = 0, Answered = 1, TimedOut = 2, Idle = 3, SendFailed = 4 };
    static constexpr unsigned kBufferSize = 1472;
    static constexpr float kFirstRequestDelay = 16.0f;

    WaitServer() = default;
    ~WaitServer();
    WaitServer(const WaitServer&) = delete;
    WaitServer& operator=(const WaitServer&) = delete;

    bool waitForServer(const std::string& address, float timeout);
    int update(float dt);
    void close();

private:
    vorn::network::ISocket* m_socket = nullptr;
    float m_timeLeft = 0;
    float m_resendInterval = 3.0f;
    float m_nextRequest = 0;
    std::vector<unsigned char> m_buffer;
    int32_t m_state = Idle;
};

// A fixed number of text lines; a new line pushes out the oldest.
class InfoBuffer {
public:
    InfoBuffer() : InfoBuffer(5) {}
    explicit InfoBuffer(int size);

    void insertString(const std::string& line, bool flag = false);
    const std::string& getString(unsigned i) const;
    void setSize(int n);
    int getSize() const { return m_size; }
    void clear();

private:
    std::vector<std::string> m_lines;
    int32_t m_size = 5;
};

} // namespace vorn::qz
