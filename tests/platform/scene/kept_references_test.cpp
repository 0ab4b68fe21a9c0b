/*
 * Checks how a level's JSON reaches objects kept from an earlier scene through "kept:" paths. The
 * fixture writes a Launch scene with the services and a Level scene that refers to them; launch()
 * loads the first and marks its root as kept, after which loading Level resolves the references.
 * Leaving out launch() gives a level started alone, which must load with the references unset,
 * while a bad path below a kept object must be an error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/object/scene_event.h"
#include "platform/scene/scene_manager.h"
#include "support/scratch_assets.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Stands for a service on the kept object and for a level component that reaches it.
class KeptProbe : public Component {
  public:
    Ref<KeptProbe> service;
    Ref<GameObject> holder;
    SceneEvent onTap;
    int pings = 0;

    // Reached through the onTap binding by its reflected name, so pings shows which probe the
    // event found and how often.
    void Ping() { ++pings; }

    static void Reflect(TypeBuilder<KeptProbe>& type) {
        type.field("service", &KeptProbe::service)
            .field("holder", &KeptProbe::holder)
            .field("onTap", &KeptProbe::onTap)
            .method("Ping", &KeptProbe::Ping);
    }
};
REGISTER_COMPONENT(KeptProbe);

// Three references in all: a component on a kept child, a kept object, and an event target. The
// notice about unset references counts these three.
constexpr const char* kLevel = R"({"objects": [{"name": "Button", "components": [
    {"type": "KeptProbe", "fields": {
        "service": "kept:Services/Ads", "holder": "kept:Services",
        "onTap": [{"target": "kept:Services", "component": "KeptProbe", "method": "Ping"}]}}]}]})";

class KeptReferences : public ScratchAssetsTest {
  protected:
    // The build list is loaded after it is written, since load() takes the scene names it lists.
    // EXPECT is used because ASSERT returns from the function, which a constructor does not allow.
    KeptReferences() : ScratchAssetsTest("sneaky-kept") {
        write("scenes/build.json", R"({"scenes": ["Launch", "Level"]})");
        write("scenes/Launch.json", R"({"objects": [{"name": "Services",
            "components": [{"type": "KeptProbe"}],
            "children": [{"name": "Ads", "components": [{"type": "KeptProbe"}]}]}]})");
        write("scenes/Level.json", kLevel);
        std::string error;
        EXPECT_TRUE(SceneManager::loadBuildList(error)) << error;
    }
    void launch() {
        ASSERT_TRUE(load("Launch").empty());
        // Marking the root is enough for its child Ads to survive as well; the first test finds
        // Services/Ads after Level has replaced Launch.
        world.keepAcrossLoads(*world.findObject("Services"));
    }
    KeptProbe& button() { return *world.findObject("Button")->getComponent<KeptProbe>(); }
};

TEST_F(KeptReferences, ALevelReachesTheKeptServicesThroughFieldsAndBindings) {
    launch();
    // The second visit replaces the Level objects but not the services, so the new button must
    // bind to the same probe: its pings go from 1 to 2.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        ASSERT_EQ(load("Level"), std::vector<std::string>{});
        KeptProbe& probe = button();
        GameObject* services = world.findObject("Services");
        EXPECT_EQ(probe.holder.get(), services);
        EXPECT_EQ(probe.service.get(), world.findObject("Services/Ads")->getComponent<KeptProbe>());
        probe.onTap.Invoke();
        EXPECT_EQ(services->getComponent<KeptProbe>()->pings, visit + 1);
    }
}

TEST_F(KeptReferences, ALevelStartedOnItsOwnRunsWithoutThemAndSaysSoOnce) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(load("Level"), std::vector<std::string>{});
    // Invoked while stderr is still captured, so a line printed for the unset target would break
    // the count of one below.
    button().onTap.Invoke();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(button().service);
    EXPECT_FALSE(button().holder);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("Level.json: $.objects[0].components[0].fields.holder: no object "
                       "'Services' is kept across loads"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("3 references to kept objects stay unset"), std::string::npos) << log;
}

// Unlike a missing Services, which is only reported, a path that fails below a kept object refuses
// the load. The second case gives a valid service, so its single error must come from holder, and
// Services must have outlasted the first refused load.
TEST_F(KeptReferences, AKeptReferenceThatNamesNothingThereIsALocatedError) {
    launch();
    const struct {
        const char* field;
        const char* expected;
    } cases[] = {
        {R"("service": "kept:Services/Nope")",
         "fields.service: no object with id 'kept:Services/Nope'"},
        {R"("service": "kept:Services/Ads", "holder": "kept:Services/Ads/Deeper")",
         "fields.holder: no object with id 'kept:Services/Ads/Deeper'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        write("scenes/Level.json", std::string(R"({"objects": [{"name": "Button", "components": [
            {"type": "KeptProbe", "fields": {)") +
                                       c.field + "}}]}]}");
        const std::vector<std::string> errors = load("Level");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Level.json: $.objects[0].components[0]."), std::string::npos)
            << errors[0];
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    }
    // A kept object without the component asked for.
    write("scenes/Level.json", R"({"objects": [{"name": "Button", "components": [
        {"type": "KeptProbe", "fields": {"service": "kept:Plain"}}]}]})");
    // Made directly in the world rather than by a scene: the path resolves, but the object has no
    // KeptProbe to give.
    world.keepAcrossLoads(world.createObject("Plain"));
    const std::vector<std::string> errors = load("Level");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("fields.service: object 'kept:Plain' has no KeptProbe"),
              std::string::npos)
        << errors[0];
}

}  // namespace
