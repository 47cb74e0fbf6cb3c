#pragma once
// The three members every concrete event declares.

#include "net/events/GameEvent.h"

#define GAMEHOST_STREAMABLE_EVENT(typeNumber)                                                                          \
    GameEventType getType() const override { return typeNumber; }                                                      \
    bool serialize(mox2::io::BitStream* stream) override;                                                              \
    bool deSerialize(mox2::io::BitStream* stream) override
