#pragma once
// Lists a bot's plan as an indented tree: one line per statement in
// pre-order, its depth, and whether it lies on the plan's active path. The
// listing is a snapshot taken at construction or at the latest update; the
// plan is only read, except that the press conditions of triggers are
// evaluated for the bot.

#include <list>
#include <string>

namespace vorn::qz::ai {

class BAPStatement;
class Bot;

struct PrettySpecialInfo {
    // 1 on the active path of the plan, 0 off it.
    int value = 0;

    friend bool operator==(const PrettySpecialInfo&, const PrettySpecialInfo&) = default;
};

class PrettyPrinter {
public:
    struct Node {
        BAPStatement* statement = nullptr;
        std::string text;
        int depth = 0;
        PrettySpecialInfo specialInfo;
        std::list<Node*> children;
    };

    // The plan is not owned; the bot only answers trigger conditions.
    PrettyPrinter(BAPStatement* root, Bot* bot);
    ~PrettyPrinter();
    PrettyPrinter(const PrettyPrinter&) = delete;
    PrettyPrinter& operator=(const PrettyPrinter&) = delete;

    // Reads the plan again; not after the plan has been deleted.
    void update();

    // The three lists line up entry by entry.
    void getLineStrings(std::list<std::string>& lines) const;
    void getLineDepths(std::list<int>& depths) const;
    void getLineSpecialInfos(std::list<PrettySpecialInfo>& infos) const;

private:
    void prettyPrintScriptNode(Node* node);
    static void destroyPrettyTree(Node* node);

    BAPStatement* m_root;
    Bot* m_bot;
    Node* m_rootNode = nullptr;
};

} // namespace vorn::qz::ai
