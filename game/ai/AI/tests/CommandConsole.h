#pragma once
// The AI's commands as a level script gives them: filed with the console
// once, over the program's registries and managers, which the module's
// reset empties before and after every test.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "console/OldConsole.h"
#include "core/console/ConsoleObjects.h"
#include "game/ai/AI/AIModule.h"
#include "game/ai/AI/commands/AICommandShape.h"

namespace aitest {

inline constexpr const char* kInactive = "Method is not active!";

// A line and the answer it must give.
struct Said {
    const char* line;
    const char* answer;
};

class CommandConsoleTest : public ::testing::Test {
protected:
    CommandConsoleTest()
    {
        static const bool registered =
            vorn::mox2::mainConsoleObjects().registerConsoleObjects(vorn::qz::ai::aiList());
        (void)registered;
        module.reset();
    }
    ~CommandConsoleTest() override { module.reset(); }

    std::string run(const std::string& line)
    {
        std::string text;
        console.handleCommand(line, text, vorn::mox2::fullAccess);
        return text;
    }
    // Each line in order, with the answer it must give.
    void expectAnswers(std::initializer_list<Said> lines)
    {
        for (const Said& said : lines)
            EXPECT_EQ(run(said.line), said.answer) << said.line;
    }

    vorn::qz::ai::Module module;
    vorn::mox2::io::OldConsole console;
};

} // namespace aitest
