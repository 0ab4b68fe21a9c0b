#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/object/data_node.h"

using platform::DataNode;

// A file that is no JSON names itself, then gives the parser's own message (what, where): the
// same text whether the build has exceptions or not.
TEST(DataNode, AFileThatIsNoJsonGivesItsNameAndTheParsersMessage) {
    for (const char* text : {R"({"objects": [}})", R"({"speed": 1e400})", "", "[1, 2"}) {
        DataNode node;
        std::string error;
        EXPECT_FALSE(DataNode::parse(text, "scenes/Bad.json", node, error)) << text;
        std::string thrown;
        try {
            const nlohmann::json parsed = nlohmann::json::parse(text);
            ADD_FAILURE() << text << " parsed as " << parsed.dump();
        } catch (const nlohmann::json::exception& e) {
            thrown = e.what();
        }
        EXPECT_EQ(error, "scenes/Bad.json: " + thrown);
    }
    DataNode node;
    std::string error;
    ASSERT_TRUE(DataNode::parse(R"({"speed": [1.5]})", "scenes/Good.json", node, error)) << error;
    EXPECT_EQ(node.get("speed").at(0).asNumber(), 1.5);
}
