#include "bot/LevelBot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "bot/ConeForecast.h"
#include "core/GameManager.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyFieldOfView.h"
#include "hud/UIManager.h"
#include "platform/app/input.h"
#include "platform/app/random.h"
#include "platform/graphics/mesh_filter.h"
#include "platform/loop/time.h"
#include "platform/nav/navigation.h"
#include "platform/physics/character_controller.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_input.h"
#include "player/DirtySpotController.h"
#include "player/GoldenToiletHandler.h"
#include "player/PlayerAction.h"
#include "player/PlayerController.h"
#include "services/InterstitialBreak.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialStep.h"

using platform::Input;
using platform::Time;
using platform::World;

namespace {

constexpr glm::vec2 kReferenceCanvas{1080, 1920};
constexpr float kHorizon = 16;          // seconds of cone forecast when choosing where to act
constexpr float kReplanEvery = 0.5f;    // seconds of game time
constexpr float kSlack = 0.3f;          // seconds of clear view wanted beyond the action
constexpr float kRunSpeedShare = 0.7f;  // of full speed, for arrival estimates around corners
const ConeForecast::Margin kStartMargin{0.7f, 20.0f};  // before starting an action
// A slow frame moves and turns the neighbours further than the forecast's steps assume, and
// the bot cannot let go of an action in the middle of one: the start margin grows with the
// slowest recent frame.
constexpr float kNeighbourStride = 3.0f;              // metres a second, a hurrying neighbour
constexpr float kNeighbourTurn = 90.0f;               // degrees a second
constexpr float kLongestFrame = 1.0f / 3;             // the frame loop's cap on one step
constexpr double kSlowFrameMemory = 3;                // real seconds a slow frame is remembered
const ConeForecast::Margin kAbortMargin{0.4f, 4.0f};  // while acting: about to be seen
constexpr float kAbortLookahead = 0.5f;
constexpr float kSpotReach = 2.0f;     // metres from a spot's centre at which it may take an action
constexpr double kReaction = 0.3;      // seconds a person takes to react to what the screen shows
constexpr float kEarshotSlack = 1.5f;  // metres a person keeps beyond a neighbour's hearing
constexpr float kCaution = 1.0f;       // metres a person keeps from a drawn cone's edge
constexpr float kComingCloser = 4.0f;  // metres: a neighbour walking this way is coming over

glm::vec3 flat(glm::vec3 v) {
    return {v.x, 0, v.z};
}

// Buttons a player presses to get on: the tutorial's hints, NEXT on the end screens (itself or
// through the interstitial break before it), the close button of a test ad once it shows and
// YES to the ads' consent question. Replay and the rewarded-ad button are left alone.
bool movesPlayOn(const platform::Button& button) {
    const std::string& name = button.gameObject().name;
    if (name == "AdCloseButton" || name == "ConsentAcceptButton") return true;
    for (const auto& binding : button.onClick.bindings()) {
        if (binding.component == "TutorialManager" || binding.method == "OnNextLevel") return true;
        if (binding.component != "InterstitialBreak") continue;
        const platform::GameObject* target = binding.target.get();
        const InterstitialBreak* pause =
            target ? target->getComponent<InterstitialBreak>() : nullptr;
        if (!pause) continue;
        for (const auto& after : pause->afterAd.bindings())
            if (after.method == "OnNextLevel") return true;
    }
    return false;
}

bool reaches(const platform::GameObject* hit, const platform::GameObject& element) {
    for (const platform::Transform* at = hit ? &hit->transform() : nullptr; at; at = at->parent())
        if (&at->gameObject() == &element) return true;
    return false;
}

const PlayerAction* pendingAction(const PlayerController& player) {
    for (const PlayerAction& action : player.playerActions)
        if (!action.ActionCompleted) return &action;
    return nullptr;
}

float routeLength(glm::vec3 from, glm::vec3 to, glm::vec3* reached) {
    platform::NavPath path;
    if (!platform::Navigation::CalculatePath(from, to, path) || path.corners.empty()) {
        if (reached) *reached = to;
        return glm::distance(flat(from), flat(to));
    }
    float length = 0;
    for (std::size_t i = 1; i < path.corners.size(); ++i)
        length += glm::distance(path.corners[i - 1], path.corners[i]);
    if (reached) *reached = path.corners.back();
    return length;
}

// A tutorial step that stops the game has begun: its hint is on screen or about to show.
bool hintComing() {
    for (TutorialManager* tutorial : World::current().findComponents<TutorialManager>())
        for (const TutorialStep& step : tutorial->steps)
            if (step.ShouldPause && step.stepStarted && !step.markAsCompleted) return true;
    return false;
}

bool insideFan(const std::vector<glm::vec3>& fan, glm::vec3 point) {
    const auto side = [](glm::vec3 a, glm::vec3 b, glm::vec3 p) {
        return (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
    };
    for (std::size_t k = 1; k + 1 < fan.size(); ++k) {
        const float d1 = side(fan[0], fan[k], point);
        const float d2 = side(fan[k], fan[k + 1], point);
        const float d3 = side(fan[k + 1], fan[0], point);
        const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
        const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(negative && positive)) return true;
    }
    return false;
}

bool anyoneChasing() {
    for (EnemyController* enemy : World::current().findComponents<EnemyController>())
        if (enemy->PlayerToCatch || enemy->followPosition) return true;
    return false;
}

}  // namespace

void LevelBot::beforeFrame() {
    if (!World::exists()) return;
    const float frame = std::min(Time::unscaledDeltaTime(), kLongestFrame);
    if (frame >= slowestFrame_ || Time::unscaledTime() - slowestFrameAt_ > kSlowFrameMemory) {
        slowestFrame_ = frame;
        slowestFrameAt_ = Time::unscaledTime();
    }
    if (tapScreenButton()) {
        stickTo({0, 0});
        return;
    }
    GameManager* hub = GameManager::instance.get();
    PlayerController* player = hub ? hub->player.get() : nullptr;
    if (!player) {
        stickTo({0, 0});
        return;
    }
    if (level_.get() != hub) {
        level_ = hub;
        goal_.reset();
        unreachable_.clear();
        replanAt_ = 0;
        drawn_.clear();
        startsAt_ = -1;
    }
    if (mode_ == Mode::Human) rememberWhatIsDrawn(*hub);
    // Frozen for a hint or about to be, caught or done: nothing to steer.
    if (Time::timeScale() == 0 || hintComing() || hub->isGameOver || player->isCaught) {
        stickTo({0, 0});
        return;
    }
    if (hub->isBonusLevel)
        playBonus(*player);
    else
        playLevel(*hub, *player);
}

bool LevelBot::tapScreenButton() {
    const double now = Time::unscaledTime();
    if (now < tapAllowedAt_) return false;
    for (platform::Button* button : World::current().findComponents<platform::Button>()) {
        if (!button->isInteractable() || !movesPlayOn(*button)) continue;
        auto* rect = button->gameObject().getComponent<platform::RectTransform>();
        if (!rect) continue;
        const glm::vec2 centre = rect->screenCentre();
        // A panel still waiting off screen to slide in cannot be touched.
        const glm::vec2 screen = platform::Canvas::screenSize();
        if (centre.x < 0 || centre.y < 0 || centre.x > screen.x || centre.y > screen.y) continue;
        if (!reaches(platform::UiInput::hitTest(centre), button->gameObject())) continue;
        // A sliding panel is tapped once it has come to rest, as a person would.
        if (settling_.get() != button || centre != settlingCentre_) {
            settling_ = button;
            settlingCentre_ = centre;
            settlingSince_ = now;
            return false;
        }
        if (now - settlingSince_ < 0.3) return false;
        Input::tapAt().raise(centre / platform::Canvas::screenSize() * kReferenceCanvas);
        settling_ = nullptr;
        tapAllowedAt_ = now + 0.5;
        return true;
    }
    return false;
}

void LevelBot::playLevel(GameManager& hub, PlayerController& player) {
    const PlayerAction* action = pendingAction(player);
    if (!action) {
        stickTo({0, 0});
        return;
    }
    if (mode_ == Mode::Caught)
        playToGetCaught(player);
    else if (mode_ == Mode::Human)
        playLikeAPerson(hub, player);
    else
        playToWin(hub, player, *action);
}

void LevelBot::playToWin(GameManager& hub, PlayerController& player, const PlayerAction& action) {
    const glm::vec3 here = player.transform().position();
    if (hub.doingAction) {
        // Acting: keep still unless a cone is about to look; then give the action up and wait.
        const ConeForecast soon(kAbortLookahead);
        if (soon.seenDuring(here, 0, kAbortLookahead, kAbortMargin)) {
            stickTo({static_cast<float>(nudgeSign_), 0});
            nudgeSign_ = -nudgeSign_;
            goal_.reset();
            replanAt_ = 0;
        } else {
            stickTo({0, 0});
        }
        return;
    }
    if (Time::time() >= replanAt_ || !goal_) {
        goal_ = chooseGoal(hub, player, action);
        replanAt_ = Time::time() + kReplanEvery;
    }
    if (!goal_) {
        waitInPlace(player);
        return;
    }
    const Walk walk = walkTo(player, goal_->point, 0.3f);
    if (walk == Walk::Stuck) {
        unreachable_.push_back(goal_->point);
        goal_.reset();
    }
    if (walk != Walk::Arrived) return;
    // Seen while standing through the cooldown is harmless; seen while acting is not. Time
    // already stood counts toward the cooldown, so the action may begin as soon as this frame.
    const float cooldown = player.CooldownBeforeStartingAction;
    const float stood = standingSince_ < 0 ? 0 : static_cast<float>(Time::time() - standingSince_);
    const ConeForecast forecast(cooldown + goal_->duration + ConeForecast::kStep);
    if (forecast.seenDuring(here, std::max(0.0f, cooldown - stood), cooldown + goal_->duration,
                            startMargin()))
        waitInPlace(player);
    else
        stickTo({0, 0});  // standing still starts the action after the cooldown
}

// The golden circle first while its key is still to be won, then an ordinary spot (of the
// action's type with zone rules on), and once those are gone (acting anywhere removes them with
// zone rules off) or stay watched (with them on) any point of the floor: whichever can be
// reached and then stays out of sight soonest. A golden circle no cone leaves alone for long
// enough waits while other actions remain: acting elsewhere leaves it in place.
std::optional<LevelBot::Goal> LevelBot::chooseGoal(GameManager& hub, PlayerController& player,
                                                   const PlayerAction& action) {
    const glm::vec3 here = player.transform().position();
    const bool keyToWin = hub.uiManager && !hub.uiManager->KeyAlreadyCollected;
    const bool rules = hub.DoesZoneHasRules();
    std::vector<Goal> golden, ordinary;
    std::vector<glm::vec3> otherTypes;  // spots that refuse this action
    for (DirtySpotController* spot : World::current().findComponents<DirtySpotController>()) {
        if (spot->isFull) continue;
        if (spot->isGoldenCircle) {
            const float factor =
                spot->fillSpeedForGoldenCircle > 0 ? spot->fillSpeedForGoldenCircle : 1.0f;
            if (keyToWin)
                golden.push_back({spot->transform().position(), action.TotalActionTime / factor});
        } else if (!rules || (spot->spotAction && spot->spotAction->type == action.type)) {
            ordinary.push_back({spot->transform().position(), action.TotalActionTime});
        } else {
            otherTypes.push_back(spot->transform().position());
        }
    }
    // Open floor makes a spot on demand, which with zone rules on takes the action at hand: once
    // the golden circle is done the floor serves then also while the spots of this type stay
    // watched, away from the reach of the other types' spots (the spot in reach is acted on).
    std::vector<Goal> floor;
    if (ordinary.empty() || rules) {
        const auto clearOfOtherTypes = [&](glm::vec3 point) {
            return std::none_of(otherTypes.begin(), otherTypes.end(), [&](glm::vec3 spot) {
                return glm::distance(flat(spot), flat(point)) < kSpotReach;
            });
        };
        for (float radius : {0.0f, 1.5f, 3.0f, 4.5f, 6.0f, 8.0f})
            for (int i = 0; i < (radius > 0 ? 12 : 1); ++i) {
                const float a = static_cast<float>(i) * 0.523599f;
                const glm::vec3 point = here + radius * glm::vec3(std::cos(a), 0, std::sin(a));
                if (clearOfOtherTypes(point)) floor.push_back({point, action.TotalActionTime});
            }
    }
    if (ordinary.empty()) ordinary.swap(floor);

    const ConeForecast forecast(kHorizon);
    const auto soonest = [&](std::vector<Goal>& candidates) -> std::optional<Goal> {
        std::optional<Goal> best;
        float bestStart = std::numeric_limits<float>::infinity();
        for (Goal& candidate : candidates) {
            if (std::any_of(unreachable_.begin(), unreachable_.end(), [&](glm::vec3 bad) {
                    return glm::distance(flat(bad), flat(candidate.point)) < 0.7f;
                }))
                continue;
            glm::vec3 reached;
            const float travel =
                routeLength(here, candidate.point, &reached) / (player.speed * kRunSpeedShare);
            // A point off the floor is replaced by the nearest one the routes reach.
            if (glm::distance(flat(reached), flat(candidate.point)) > 0.3f)
                candidate.point = reached;
            const std::optional<float> start = forecast.firstClearWindow(
                candidate.point, travel + player.CooldownBeforeStartingAction,
                candidate.duration + kSlack, startMargin());
            if (start && *start < bestStart) {
                bestStart = *start;
                best = candidate;
            }
        }
        return best;
    };
    if (std::optional<Goal> best = soonest(golden)) return best;
    const int actionsLeft =
        static_cast<int>(std::count_if(player.playerActions.begin(), player.playerActions.end(),
                                       [](const PlayerAction& a) { return !a.ActionCompleted; }));
    if (!golden.empty() && actionsLeft <= 1) return golden.front();
    if (std::optional<Goal> best = soonest(ordinary)) return best;
    if (golden.empty())
        if (std::optional<Goal> best = soonest(floor)) return best;
    // Nothing clears within the forecast: go to the nearest and wait there.
    if (!golden.empty()) return golden.front();
    if (!ordinary.empty()) return ordinary.front();
    return std::nullopt;
}

ConeForecast::Margin LevelBot::startMargin() const {
    return {kStartMargin.distance + slowestFrame_ * kNeighbourStride,
            kStartMargin.angle + slowestFrame_ * kNeighbourTurn};
}

void LevelBot::playToGetCaught(PlayerController& player) {
    const glm::vec3 here = player.transform().position();
    const ConeForecast now(0);
    if (anyoneChasing() || now.seenDuring(here, 0, 0, {0, -5})) {
        stickTo({0, 0});  // in view: stand still and act
        return;
    }
    // Walk to a point straight ahead of the nearest cone.
    std::optional<glm::vec3> target;
    float nearest = std::numeric_limits<float>::infinity();
    for (EnemyController* enemy : World::current().findComponents<EnemyController>()) {
        EnemyFieldOfView* sight = enemy->EnemySight.get();
        if (!sight || !enemy->Active) continue;  // a switched-off neighbour looks at nothing
        const glm::vec3 eye = sight->transform().position();
        const glm::vec3 ahead =
            flat(eye) + glm::vec3(0, here.y, 0) +
            flat(sight->transform().forward()) * std::min(2.0f, sight->viewRadius * 0.5f);
        const float length = routeLength(here, ahead, nullptr);
        if (length < nearest) {
            nearest = length;
            target = ahead;
        }
    }
    if (!target) {
        stickTo({0, 0});
        return;
    }
    walkTo(player, *target, 0.2f);
}

void LevelBot::rememberWhatIsDrawn(const GameManager& hub) {
    const double now = Time::time();
    while (!drawn_.empty() && now - drawn_.front().at > 1.0)
        drawn_.pop_front();
    Drawn shown;
    shown.at = now;
    float body = 0;
    if (hub.player)
        if (const auto* capsule =
                hub.player->gameObject().getComponent<platform::CharacterController>())
            body = capsule->radius;
    for (const auto& enemy : hub.Enemies) {
        if (!enemy) continue;
        shown.neighbours.push_back(enemy->transform().position());
        shown.earshot.push_back(enemy->PlayerDetectionRadius + body + kEarshotSlack);
        const EnemyFieldOfView* sight = enemy->EnemySight.get();
        const platform::MeshFilter* mesh = sight ? sight->viewMeshFilter.get() : nullptr;
        if (!mesh || !sight->gameObject().activeInHierarchy()) continue;
        const glm::mat4 toWorld = sight->transform().localToWorldMatrix();
        std::vector<glm::vec3> fan;
        for (const glm::vec3& vertex : mesh->vertices())
            fan.push_back(glm::vec3(toWorld * glm::vec4(vertex, 1)));
        shown.fans.push_back(std::move(fan));
    }
    drawn_.push_back(std::move(shown));
}

bool LevelBot::lookedAt(glm::vec3 point) const {
    if (drawn_.empty()) return false;
    const Drawn* seen = &drawn_.front();
    for (const Drawn& shown : drawn_)
        if (Time::time() - shown.at >= kReaction) seen = &shown;
    // A person keeps a step clear of a cone's edge.
    for (const auto& fan : seen->fans)
        for (const glm::vec3 offset :
             {glm::vec3(0), glm::vec3(kCaution, 0, 0), glm::vec3(-kCaution, 0, 0),
              glm::vec3(0, 0, kCaution), glm::vec3(0, 0, -kCaution)})
            if (insideFan(fan, point + offset)) return true;
    const Drawn& before = drawn_.front();
    for (std::size_t i = 0; i < seen->neighbours.size(); ++i) {
        const glm::vec3 to = flat(point - seen->neighbours[i]);
        if (glm::length(to) <= seen->earshot[i]) return true;
        // A neighbour walking this way, not far off, is coming over: a person waits.
        if (i < before.neighbours.size() && glm::length(to) <= kComingCloser) {
            const glm::vec3 walked = flat(seen->neighbours[i] - before.neighbours[i]);
            if (glm::length(walked) > 0.2f && glm::dot(walked, to) > 0) return true;
        }
    }
    return false;
}

void LevelBot::playLikeAPerson(GameManager& hub, PlayerController& player) {
    // Once the character can move, a person takes a moment to read the room before the first
    // step; how long varies.
    if (player.inOpeningFlight()) {
        stickTo({0, 0});
        return;
    }
    if (startsAt_ < 0) startsAt_ = Time::time() + platform::Random::range(0.5f, 2.5f);
    if (Time::time() < startsAt_) {
        stickTo({0, 0});
        return;
    }
    const glm::vec3 here = player.transform().position();
    // A red mark over a neighbour: run from it until it gives up.
    for (const auto& enemy : hub.Enemies)
        if (enemy && (enemy->PlayerToCatch || enemy->followPosition)) {
            const glm::vec3 away = flat(here - enemy->transform().position());
            const float length = glm::length(away);
            goal_.reset();
            if (length > 1e-3f) {
                glm::vec3 reached;
                routeLength(here, here + away / length * 4.0f, &reached);
                walkTo(player, reached, 0.3f);
            } else {
                stickTo({1, 0});
            }
            return;
        }
    if (hub.doingAction) {
        if (lookedAt(here)) {
            // A cone has come over the spot: step off it and look again.
            stickTo({static_cast<float>(nudgeSign_), 0});
            nudgeSign_ = -nudgeSign_;
            goal_.reset();
        } else {
            stickTo({0, 0});
        }
        return;
    }
    if (!goal_ || lookedAt(goal_->point) || Time::time() >= replanAt_) {
        goal_.reset();
        replanAt_ = Time::time() + kReplanEvery;
        const bool rules = hub.DoesZoneHasRules();
        const PlayerAction* action = pendingAction(player);
        std::vector<glm::vec3> candidates;
        for (DirtySpotController* spot : World::current().findComponents<DirtySpotController>()) {
            if (spot->isFull) continue;
            if (rules && !spot->isGoldenCircle && action &&
                !(spot->spotAction && spot->spotAction->type == action->type))
                continue;
            candidates.push_back(spot->transform().position());
        }
        if (candidates.empty())
            for (float radius : {0.0f, 1.5f, 3.0f, 4.5f, 6.0f})
                for (int i = 0; i < 12; ++i) {
                    const float a = static_cast<float>(i) * 0.523599f;
                    candidates.push_back(here + radius * glm::vec3(std::cos(a), 0, std::sin(a)));
                }
        float nearest = std::numeric_limits<float>::infinity();
        for (const glm::vec3& candidate : candidates) {
            if (lookedAt(candidate)) continue;
            glm::vec3 reached;
            const float length = routeLength(here, candidate, &reached);
            if (glm::distance(flat(reached), flat(candidate)) > 0.3f) continue;
            if (length < nearest) {
                nearest = length;
                goal_ = Goal{candidate, 0};
            }
        }
    }
    if (!goal_) {
        waitInPlace(player);
        return;
    }
    if (walkTo(player, goal_->point, 0.3f) == Walk::Arrived) stickTo({0, 0});
}

void LevelBot::playBonus(PlayerController& player) {
    if (GameManager::keysCollected() <= 0) {
        stickTo({0, 0});
        return;
    }
    const glm::vec3 here = player.transform().position();
    GoldenToiletHandler* closest = nullptr;
    float nearest = std::numeric_limits<float>::infinity();
    for (GoldenToiletHandler* toilet : World::current().findComponents<GoldenToiletHandler>()) {
        if (toilet->isOpened) continue;
        const float length = routeLength(here, toilet->transform().position(), nullptr);
        if (length < nearest) {
            nearest = length;
            closest = toilet;
        }
    }
    if (!closest) {
        stickTo({0, 0});
        return;
    }
    walkTo(player, closest->transform().position(), 0.2f);
}

LevelBot::Walk LevelBot::walkTo(PlayerController& player, glm::vec3 point, float within) {
    const glm::vec3 here = player.transform().position();
    platform::NavPath path;
    glm::vec3 next = point;
    if (platform::Navigation::CalculatePath(here, point, path))
        for (const glm::vec3& corner : path.corners)
            if (glm::distance(flat(corner), flat(here)) > 0.15f) {
                next = corner;
                break;
            }
    // The goal itself may lie off the floor (a toilet): its nearest reachable point counts.
    const glm::vec3 end = path.corners.empty() ? point : path.corners.back();
    const float left = glm::distance(flat(here), flat(end));
    if (left <= within && glm::distance(flat(next), flat(here)) <= within) return Walk::Arrived;
    // Pressing against something: close by, that is as near as the floor allows; further off,
    // the routes promised a way the character cannot take (a step too high, say).
    if (glm::distance(flat(here), flat(progressFrom_)) > 0.05f) {
        progressFrom_ = here;
        progressSince_ = Time::time();
    } else if (Time::time() - progressSince_ >= 0.5) {
        progressSince_ = Time::time();
        return left <= 1.0f ? Walk::Arrived : Walk::Stuck;
    }
    const glm::vec3 toward = flat(next - here);
    const float length = glm::length(toward);
    if (length < 1e-4f) return Walk::Arrived;
    const float speed = std::clamp(left / 1.0f, 0.3f, 1.0f);
    stickTo(glm::vec2(toward.x, toward.z) / length * speed);
    return Walk::Walking;
}

void LevelBot::waitInPlace(const PlayerController& player) {
    const double every = std::max(0.0f, player.CooldownBeforeStartingAction * 0.5f);
    if (Time::time() - nudgedAt_ >= every) {
        nudgedAt_ = Time::time();
        nudgeSign_ = -nudgeSign_;
        stickTo({0.02f * static_cast<float>(nudgeSign_), 0});
    } else {
        stickTo({0, 0});
    }
}

void LevelBot::stickTo(glm::vec2 axes) {
    if (axes != glm::vec2(0))
        standingSince_ = -1;
    else if (standingSince_ < 0)
        standingSince_ = Time::time();
    Input::joystickAxes(axes);
}
