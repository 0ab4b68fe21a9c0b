#pragma once

#include <deque>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "bot/ConeForecast.h"
#include "platform/app/input_driver.h"
#include "platform/object/ref.h"

namespace platform {
class Button;
}
class GameManager;
class PlayerController;
struct PlayerAction;

// A test player. It reads the level as a player sees it (the routes the floor allows, where the
// cones point and what they can see, the spots, the golden circle and its key, the buttons on
// screen) and acts only through the joystick, the action button and taps.
// Win: act where and when no cone will see the whole action, golden circle first, for three
// stars. Caught: act in a neighbour's view. Human: play as a person would, from what the screen
// shows a moment late: walk to the nearest spot no drawn cone covers, act there, and step off
// when a cone comes over it. All tap the tutorial's hints and NEXT.
class LevelBot : public platform::InputDriver {
  public:
    enum class Mode { Win, Caught, Human };

    explicit LevelBot(Mode mode) : mode_(mode) {}
    void beforeFrame() override;

  private:
    struct Goal {
        glm::vec3 point{0};
        float duration = 0;  // seconds the action there takes
    };

    enum class Walk { Walking, Arrived, Stuck };

    bool tapScreenButton();
    void playLevel(GameManager& hub, PlayerController& player);
    void playBonus(PlayerController& player);
    void playToWin(GameManager& hub, PlayerController& player, const PlayerAction& action);
    void playToGetCaught(PlayerController& player);
    void playLikeAPerson(GameManager& hub, PlayerController& player);
    // What the screen shows now: the neighbours' drawn cones and where they stand.
    void rememberWhatIsDrawn(const GameManager& hub);
    // Under a drawn cone, or within earshot of a neighbour, as the screen showed it a reaction
    // time ago.
    bool lookedAt(glm::vec3 point) const;
    std::optional<Goal> chooseGoal(GameManager& hub, PlayerController& player,
                                   const PlayerAction& action);
    // Joystick toward point along the floor's routes.
    Walk walkTo(PlayerController& player, glm::vec3 point, float within);
    // Deflects the stick a hair now and then: standing still would start an action.
    void waitInPlace(const PlayerController& player);
    void stickTo(glm::vec2 axes);
    ConeForecast::Margin startMargin() const;

    struct Drawn {
        double at = 0;                             // game seconds
        std::vector<std::vector<glm::vec3>> fans;  // world space, the eye first
        std::vector<glm::vec3> neighbours;
        std::vector<float> earshot;  // metres from each neighbour
    };

    Mode mode_;
    std::deque<Drawn> drawn_;           // the last second of what was on screen, oldest first
    double startsAt_ = -1;              // game seconds: a person reads the level before moving
    platform::Ref<GameManager> level_;  // the level the plan belongs to
    std::optional<Goal> goal_;
    std::vector<glm::vec3> unreachable_;  // goals the character could not walk to
    double replanAt_ = 0;                 // game seconds
    double nudgedAt_ = 0;                 // game seconds
    int nudgeSign_ = 1;
    glm::vec3 progressFrom_{0};                 // where the character last moved on from
    double progressSince_ = 0;                  // game seconds
    double tapAllowedAt_ = 0;                   // real seconds
    platform::Ref<platform::Button> settling_;  // the button about to be tapped
    glm::vec2 settlingCentre_{0};
    double settlingSince_ = 0;   // real seconds
    double standingSince_ = -1;  // game seconds; negative while the stick is deflected
    float slowestFrame_ = 0;     // real seconds, of the frames lately
    double slowestFrameAt_ = 0;  // real seconds
};
