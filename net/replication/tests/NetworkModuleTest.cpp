// The network module's interfaces and pool, and the empty message registry.

#include <gtest/gtest.h>

#include <cstring>

#include "ReplicationFakes.h"
#include "net/replication/NetworkModule.h"

using namespace repltest;

namespace {

// Serves a fixed byte and counts the bits moved.
class FakeBitStream : public RefCounted<IBitStream> {
public:
    IBase* queryInterface(unsigned) const override { return nullptr; }
    int readBits(void* buffer, int n) override
    {
        // One byte is copied whatever n is, so the buffer needs room for a byte even on shorter
        // reads. `available` is not used up: with 8 available a read of 8 bits answers 8 every
        // time, with 4 it answers 4, while `read` still grows by the full n.
        std::memcpy(buffer, &byte, 1);
        read += n;
        return n > available ? available : n;
    }
    int writeBits(const void*, int n) override
    {
        written += n;
        return n;
    }
    unsigned char byte = 3;
    int available = 8;
    int read = 0;
    int written = 0;
};

// Both overloads return the maker's own address, so the pointer alone tells a test which registry
// entry was picked.
class EchoMaker : public NetMessageMaker {
public:
    void* createMessage() override { return this; }
    void* createMessage(IBitStream*) override { return this; }
};

} // namespace

TEST(NetworkModule, AnswersTheModuleInterfacesAndCreatesTheStateMaskPool)
{
    NetworkModule module;
    EXPECT_EQ(module.queryInterface(IID_IBase), &module);
    EXPECT_EQ(module.queryInterface(IID_IModule), &module);
    EXPECT_EQ(module.queryInterface(IID_IClassServer), &module);
    EXPECT_EQ(module.queryInterface(40001), nullptr);
    std::vector<ClassRegInfo> classes;
    std::vector<SingletonRegInfo> singletons;
    module.getClassList(classes);
    module.getSingletonList(singletons);
    EXPECT_TRUE(classes.empty() && singletons.empty());
    EXPECT_TRUE(module.init());
    EXPECT_NE(NetworkableStateMask::mMemoryPool, nullptr);
    EXPECT_TRUE(module.close());
}

TEST(NetMessageMaker, EmptyRegistryMakesNothingAndTypeBitsBoundTheWrite)
{
    FakeBitStream stream;
    EXPECT_EQ(NetMessageMaker::constructMessage(&stream), nullptr);
    // Before the type width is set, the write reports success yet moves no bits.
    EXPECT_TRUE(NetMessageMaker::writeMessageType(&stream, 5));
    EXPECT_EQ(stream.written, 0);

    EchoMaker maker;
    // The stream serves the byte 3, so with 8 type bits the lookup lands on this entry.
    NetMessageMaker::mRegistry[3] = &maker;
    NetMessageMaker::mMessageTypeBits = 8;
    EXPECT_EQ(NetMessageMaker::constructMessage(&stream), &maker);
    stream.available = 4;
    EXPECT_EQ(NetMessageMaker::constructMessage(&stream), nullptr) << "fewer bits than a type";
    EXPECT_TRUE(NetMessageMaker::writeMessageType(&stream, 3));
    EXPECT_EQ(stream.written, 8);
    // The registry and the bit count are static and `maker` is a local, so its entry must go
    // before the test returns.
    NetMessageMaker::mRegistry.clear();
    NetMessageMaker::mMessageTypeBits = 0;
}
