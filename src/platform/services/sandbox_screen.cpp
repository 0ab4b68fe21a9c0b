/*
 * Shows a prefab as an overlay screen and, when it is modal, stops game time, sounds and outside
 * input until close() undoes that. open() closes the previous screen first, so one instance holds
 * one screen at most. The path helpers all go through find() and do nothing when no screen is up
 * or the object or its component is absent.
 */
#include "platform/services/sandbox_screen.h"

#include "platform/app/log.h"
#include "platform/audio/audio.h"
#include "platform/loop/time.h"
#include "platform/object/game_object.h"
#include "platform/scene/prefab.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_input.h"

namespace platform {

bool SandboxScreen::open(const std::string& prefab, bool modal) {
    // Must come before the time scale is saved below: an earlier modal screen has set it to 0, and
    // that 0 would be kept as the value to go back to.
    close();
    if (!World::exists()) return false;
    std::string error;
    const Prefab screen = Prefab::load(prefab, error);
    GameObject* root = screen ? instantiate(screen, nullptr) : nullptr;
    if (!root) {
        if (!error.empty()) logError("ads sandbox: " + error);
        return false;
    }
    World::current().keepAcrossLoads(*root);
    root_ = root;
    modal_ = modal;
    if (modal_) {
        UiInput::captureFor(*root);
        // Read before it is overwritten: a game running at 0.5 stops here and gets 0.5 back in
        // close().
        timeScaleBefore_ = Time::timeScale();
        Time::timeScale(0);
        Audio::backend().pauseAll(true);
    }
    return true;
}

void SandboxScreen::close() {
    // At process exit the world, the clock and the audio have gone before the sandbox.
    if (!World::exists()) {
        root_ = nullptr;
        modal_ = false;
        return;
    }
    if (GameObject* root = root_.get()) {
        // Out of reach of pointers at once; gone at the end of the frame.
        root->setActive(false);
        if (modal_) UiInput::endCapture(*root);
        World::current().destroy(*root);
    }
    root_ = nullptr;
    // Outside the root block, so clock and sounds come back even when the root was already null. A
    // second close() stops here and leaves alone a time scale set since.
    if (!modal_) return;
    modal_ = false;
    Time::timeScale(timeScaleBefore_);
    Audio::backend().pauseAll(false);
}

GameObject* SandboxScreen::find(std::string_view path) const {
    GameObject* root = root_.get();
    Transform* found = root ? root->transform().find(path) : nullptr;
    return found ? &found->gameObject() : nullptr;
}

void SandboxScreen::setText(std::string_view path, const std::string& text) const {
    if (GameObject* object = find(path))
        if (Text* label = object->getComponent<Text>()) label->text = text;
}

void SandboxScreen::setActive(std::string_view path, bool active) const {
    if (GameObject* object = find(path)) object->setActive(active);
}

void SandboxScreen::onClick(std::string_view path, std::function<void()> work) const {
    if (GameObject* object = find(path))
        if (Button* button = object->getComponent<Button>())
            button->onClick.listeners().add(button, std::move(work));
}

}  // namespace platform
